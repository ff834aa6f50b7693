#ifndef INSTALLER_SETUP_CRASH_INSTALLER_CRASH_KEYS_WIN_H_
#define INSTALLER_SETUP_CRASH_INSTALLER_CRASH_KEYS_WIN_H_

// The crash keys of the run itself: what it does, at which level, for which
// updater key, and with which updater context.

#include "installer/setup/state/installer_state_win.h"

namespace installer {

// "operation" ("single-install-or-update" or "uninstall"), "system-level"
// ("true" or "false"), "state-key" (only when the state has one), and the
// install details' "ap" and "cohort-name" (empty when they have none), in
// UTF-8. The install details must be set.
void SetInstallerCrashKeys(const InstallerState& state);

}  // namespace installer

#endif  // INSTALLER_SETUP_CRASH_INSTALLER_CRASH_KEYS_WIN_H_
