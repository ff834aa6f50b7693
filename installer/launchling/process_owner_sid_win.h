#ifndef INSTALLER_LAUNCHLING_PROCESS_OWNER_SID_WIN_H_
#define INSTALLER_LAUNCHLING_PROCESS_OWNER_SID_WIN_H_

// The owner of the running process's token (the Administrators group for an
// elevated administrator, else the user), which the temporary directory admits.

#include <windows.h>

namespace launchling {

// The token's TokenOwner SID as SDDL text ("S-1-..."), to be released with
// LocalFree. False, with the failing call's error as the thread's last error,
// when the token cannot be opened or read or the SID cannot be converted.
bool GetProcessOwnerSid(wchar_t** sid_text);

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_PROCESS_OWNER_SID_WIN_H_
