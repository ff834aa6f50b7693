#ifndef INSTALLER_UTIL_SHELL_TESTING_FAKE_ASSOCIATION_REGISTRATION_WIN_H_
#define INSTALLER_UTIL_SHELL_TESTING_FAKE_ASSOCIATION_REGISTRATION_WIN_H_

// Test support: the shell's association answers as a test scripts them, for
// the user's choice of default handlers that Wine does not model.

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "installer/util/shell/association_registration_win.h"

namespace installer::test_support {

// Put in place with ScopedAssociationRegistrationApiOverride. A name without
// a scripted answer has no handler (HRESULT_FROM_WIN32(ERROR_NO_ASSOCIATION)).
class FakeAssociationRegistrationApi : public AssociationRegistrationApi {
 public:
  FakeAssociationRegistrationApi();
  ~FakeAssociationRegistrationApi() override;

  void SetAnswer(const std::wstring& name, AssociationKind kind,
                 std::wstring prog_id);
  void SetFailure(const std::wstring& name, AssociationKind kind,
                  HRESULT result);
  void Clear();
  void set_create_fails(bool fails) { create_fails_ = fails; }

  // The names asked, in order.
  const std::vector<std::wstring>& queries() const { return queries_; }

  std::unique_ptr<AssociationRegistration> Create() override;

 private:
  class Registration;
  using Key = std::pair<std::wstring, AssociationKind>;

  // A failed HRESULT, or S_OK with the ProgId.
  std::map<Key, std::pair<HRESULT, std::wstring>> answers_;
  std::vector<std::wstring> queries_;
  bool create_fails_ = false;
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_SHELL_TESTING_FAKE_ASSOCIATION_REGISTRATION_WIN_H_
