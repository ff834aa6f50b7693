#ifndef INSTALLER_SETUP_USER_CLEANUP_SCOPED_TOKEN_PRIVILEGE_WIN_H_
#define INSTALLER_SETUP_USER_CLEANUP_SCOPED_TOKEN_PRIVILEGE_WIN_H_

// Enables one privilege of the process token for a scope and puts its
// previous state back afterwards.

#include <windows.h>

#include "kit/win/owned_handle.h"

namespace installer {

// Enables `privilege_name` ("SeBackupPrivilege") on construction
// (OpenProcessToken, LookupPrivilegeValueW, AdjustTokenPrivileges). A token
// that cannot be opened, an unknown name or a privilege the token does not
// hold leaves the object disabled; the caller decides whether to go on.
class ScopedTokenPrivilege {
 public:
  explicit ScopedTokenPrivilege(const wchar_t* privilege_name);
  ScopedTokenPrivilege(const ScopedTokenPrivilege&) = delete;
  ScopedTokenPrivilege& operator=(const ScopedTokenPrivilege&) = delete;
  ~ScopedTokenPrivilege();

  bool is_enabled() const { return is_enabled_; }

 private:
  bool is_enabled_ = false;
  kit::OwnedHandle token_;
  // The one entry the enabling replaced; written back at the end.
  TOKEN_PRIVILEGES previous_privileges_ = {};
};

}  // namespace installer

#endif  // INSTALLER_SETUP_USER_CLEANUP_SCOPED_TOKEN_PRIVILEGE_WIN_H_
