#ifndef INSTALLER_UTIL_SHELL_ASSOCIATION_REGISTRATION_WIN_H_
#define INSTALLER_UTIL_SHELL_ASSOCIATION_REGISTRATION_WIN_H_

// The shell's answer to which ProgId handles a URL protocol or a file
// extension for the user, as a seam: Wine does not model the user's choice,
// so tests script the answers.

#include <windows.h>

#include <memory>
#include <string>

namespace installer {

// ASSOCIATIONTYPE's AT_URLPROTOCOL and AT_FILEEXTENSION.
enum class AssociationKind : int32_t {
  UrlProtocol = 0,
  FileExtension = 1,
};

// IApplicationAssociationRegistration.
class AssociationRegistration {
 public:
  virtual ~AssociationRegistration() = default;

  // QueryCurrentDefault(name, kind, AL_EFFECTIVE): the ProgId that handles
  // `name`, whose text the shell allocated and CoTaskMemFree releases. A
  // failed HRESULT (no handler, an unknown name) leaves `prog_id` untouched.
  virtual HRESULT QueryCurrentDefault(const std::wstring& name,
                                      AssociationKind kind,
                                      std::wstring* prog_id) = 0;
};

class AssociationRegistrationApi {
 public:
  virtual ~AssociationRegistrationApi() = default;

  // SHCreateAssociationRegistration for IApplicationAssociationRegistration;
  // null when the shell cannot make the object (COM not initialised on the
  // thread, the class missing).
  virtual std::unique_ptr<AssociationRegistration> Create() = 0;
};

// The shell's unless a test has put another in place.
AssociationRegistrationApi& GetAssociationRegistrationApi();

// Puts `api` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedAssociationRegistrationApiOverride {
 public:
  explicit ScopedAssociationRegistrationApiOverride(
      AssociationRegistrationApi* api);
  ScopedAssociationRegistrationApiOverride(
      const ScopedAssociationRegistrationApiOverride&) = delete;
  ScopedAssociationRegistrationApiOverride& operator=(
      const ScopedAssociationRegistrationApiOverride&) = delete;
  ~ScopedAssociationRegistrationApiOverride();

 private:
  AssociationRegistrationApi* previous_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_SHELL_ASSOCIATION_REGISTRATION_WIN_H_
