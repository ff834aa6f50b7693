#ifndef KIT_TESTING_FAKE_PATH_ACL_WIN_H_
#define KIT_TESTING_FAKE_PATH_ACL_WIN_H_

// Access-control lists that record what is handed to them, since Wine stores
// none and reports every owner as its own user: allow entries with their SIDs
// as text, descriptors as the SDDL given, and owners answered as a test says.

#include <windows.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "kit/testing/injected_failures_win.h"
#include "kit/win/owned_handle.h"
#include "kit/win/path_acl.h"

namespace kit::test_support {

// Put in place with ScopedPathAclOverride. Files and folders are really
// created, opened and read (so links, existing names and missing paths fail
// as the system's calls do), with the default security. Like the system's, a
// call on a path that does not exist fails with ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND and records nothing, and a descriptor the system would
// not parse fails with its error.
class FakePathAcl : public PathAcl {
 public:
  struct Call {
    std::wstring path;
    std::vector<std::wstring> sids;
    DWORD access_mask;
    DWORD inheritance;
  };

  // One descriptor that took effect: `operation` is "CreateDirectory",
  // "CreateFile" or "SetProtectedDacl".
  struct Descriptor {
    std::wstring operation;
    std::wstring path;
    std::wstring sddl;

    bool operator==(const Descriptor&) const = default;
  };

  enum class Operation {
    kCreateDirectory,
    kCreateFile,
    kOpenForDaclChange,
    kSetProtectedDacl,
    kGetPathOwner,
  };

  // The owner GetPathOwner answers for a path nobody named: LocalSystem, as
  // for what the VPN service makes.
  static constexpr wchar_t kLocalSystem[] = L"S-1-5-18";

  FakePathAcl();
  ~FakePathAcl() override;

  // The next call of `operation` fails with `error`; with `always`, every
  // call does until ClearFailures.
  void Fail(Operation operation, DWORD error, bool always = false);
  void ClearFailures();
  // GetPathOwner answers `sid` for `path` (compared without regard to case).
  void SetOwner(const PathName& path, const std::wstring& sid);

  // Every AddACEToPath that succeeded, in order.
  const std::vector<Call>& calls() const { return calls_; }
  // Every descriptor that took effect, in order.
  const std::vector<Descriptor>& descriptors() const { return descriptors_; }

  // PathAcl:
  bool AddACEToPath(const PathName& path, const std::vector<PSID>& sids,
                    DWORD access_mask, DWORD inheritance) override;
  bool CreateDirectoryWithDescriptor(const PathName& path,
                                     const wchar_t* descriptor) override;
  OwnedHandle CreateFileWithDescriptor(const PathName& path,
                                       const wchar_t* descriptor) override;
  OwnedHandle OpenForDaclChange(const PathName& path) override;
  bool SetProtectedDacl(HANDLE object, const wchar_t* descriptor) override;
  bool GetPathOwner(const PathName& path, PathOwner* owner) override;

 private:
  std::vector<Call> calls_;
  std::vector<Descriptor> descriptors_;
  InjectedFailures<Operation> failures_;
  std::map<std::wstring, std::wstring> owners_;  // by lower-case path
  // The path each handle OpenForDaclChange gave out stands for. A closed
  // handle's value may come back for a later one, which then replaces it.
  std::map<HANDLE, std::wstring> opened_;
};

void PrintTo(const FakePathAcl::Descriptor& descriptor, std::ostream* out);

}  // namespace kit::test_support

#endif  // KIT_TESTING_FAKE_PATH_ACL_WIN_H_
