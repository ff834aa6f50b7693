#include "installer/setup/user_cleanup/scoped_token_privilege_win.h"

#include <windows.h>

namespace installer {

ScopedTokenPrivilege::ScopedTokenPrivilege(const wchar_t* privilege_name) {
  HANDLE raw_token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(),
                          TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw_token)) {
    return;
  }
  token_.reset(raw_token);

  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  DWORD size = sizeof(previous_privileges_);
  // AdjustTokenPrivileges succeeds without enabling a privilege the token
  // lacks; only ERROR_SUCCESS after it means the privilege is now on.
  if (::LookupPrivilegeValueW(nullptr, privilege_name,
                              &privileges.Privileges[0].Luid) &&
      ::AdjustTokenPrivileges(token_.get(), FALSE, &privileges,
                              sizeof(privileges), &previous_privileges_,
                              &size) &&
      ::GetLastError() == ERROR_SUCCESS) {
    is_enabled_ = true;
    return;
  }
  token_.reset();
}

ScopedTokenPrivilege::~ScopedTokenPrivilege() {
  if (is_enabled_ && previous_privileges_.PrivilegeCount != 0) {
    ::AdjustTokenPrivileges(token_.get(), FALSE, &previous_privileges_, 0,
                            nullptr, nullptr);
  }
}

}  // namespace installer
