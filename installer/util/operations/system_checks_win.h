#ifndef INSTALLER_UTIL_OPERATIONS_SYSTEM_CHECKS_WIN_H_
#define INSTALLER_UTIL_OPERATIONS_SYSTEM_CHECKS_WIN_H_

// What setup asks of the system it runs on: whether Windows is recent enough
// and whether the process belongs to the user at the console.

namespace installer {

// Logs the Windows version at verbose level 1 ("Windows NT 10.0.19045") and
// answers whether it is Windows 10 or later (Windows 11 included).
bool IsOsSupported();

// True when the process's token is a member of the interactive logon group.
// False, with an ERROR line and the system's reason, when that cannot be
// checked.
bool IsCurrentProcessInteractiveUser();

}  // namespace installer

#endif  // INSTALLER_UTIL_OPERATIONS_SYSTEM_CHECKS_WIN_H_
