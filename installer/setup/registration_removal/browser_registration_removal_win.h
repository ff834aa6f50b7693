#ifndef INSTALLER_SETUP_REGISTRATION_REMOVAL_BROWSER_REGISTRATION_REMOVAL_WIN_H_
#define INSTALLER_SETUP_REGISTRATION_REMOVAL_BROWSER_REGISTRATION_REMOVAL_WIN_H_

// Undoing the browser's registration with the shell and with Windows: its
// ProgIds, clients, protocols and file types under one root and suffix, its
// services, the legacy ".crx" association and its event-log source.

#include <windows.h>

#include <string_view>

#include "installer/util/operations/install_status.h"
#include "kit/path_name.h"

namespace installer {

class InstallerState;

// RemoveBrowserRegistrationAt for the target directory and level of
// `state`. Returns true and sets `status` to kUninstallDone in every case:
// each failure is logged and passed over.
bool RemoveBrowserRegistration(const InstallerState& state, HKEY root,
                               std::wstring_view suffix, InstallStatus* status);

// Removes what registered the browser installed in `target_path` under
// `root` with `suffix`: only the entries that are this browser's (a client
// or protocol key only when its open command runs this browser, a file type
// only when it names this browser's ProgId), and, for a system-level
// install, its elevation and tracing services. Under HKLM a file type whose
// default value went is given back to Windows' own ProgId where there is
// one. Every deletion is attempted; failures are logged and passed over.
// `suffix` becomes part of key names and must have passed
// IsValidRegistrationSuffix.
void RemoveBrowserRegistrationAt(const kit::PathName& target_path,
                                 bool system_level, HKEY root,
                                 std::wstring_view suffix);

// Deletes root\"Software\Classes\"`name` with everything below it. An empty
// `name` would name every class at once: it ends the process.
void DeleteClassesKey(HKEY root, std::wstring_view name);

// Deletes the ".crx" association the browser once registered, under HKLM
// (its extension class carrying `browser`'s registration suffix) and under
// HKCU (without one).
void RemoveLegacyCrxAssociation(const kit::PathName& browser);

// Deletes the running mode's event-log source; without the rights for HKLM
// the failure is only logged.
void UnregisterEventLogProvider();

}  // namespace installer

#endif  // INSTALLER_SETUP_REGISTRATION_REMOVAL_BROWSER_REGISTRATION_REMOVAL_WIN_H_
