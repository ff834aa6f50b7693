#ifndef INSTALLER_UTIL_VERSIONS_AUTO_LAUNCH_ENTRY_WIN_H_
#define INSTALLER_UTIL_VERSIONS_AUTO_LAUNCH_ENTRY_WIN_H_

// The default profile's start-at-logon value in the user's Run key, which the
// uninstall removes.

#include <string>

namespace installer {

// "PalisorTreskAutoLaunch_" and the upper-case hex of the first 16 bytes of
// the SHA-256 of the default profile's path (the user data folder, then
// "Default") in UTF-8: one name per profile folder. Empty when the user data
// folder cannot be determined.
std::wstring GetAutoLaunchValueName();

// Deletes that value from HKCU "...\CurrentVersion\Run"; nothing else there is
// touched, and nothing is done without a user data folder. Best effort.
void RemoveAutoLaunchEntry();

}  // namespace installer

#endif  // INSTALLER_UTIL_VERSIONS_AUTO_LAUNCH_ENTRY_WIN_H_
