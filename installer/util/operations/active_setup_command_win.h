#ifndef INSTALLER_UTIL_OPERATIONS_ACTIVE_SETUP_COMMAND_WIN_H_
#define INSTALLER_UTIL_OPERATIONS_ACTIVE_SETUP_COMMAND_WIN_H_

// Starting the per-user part of a system-level install for the current user
// at once, rather than at their next logon.

namespace installer {

// Starts the command in "StubPath" of the product's Active Setup key (HKLM)
// with the switch "force-configure-user-settings", without waiting. An ERROR
// line names the key path and the error when the command cannot be read, and
// the command line with the system's reason when it cannot start.
void TriggerActiveSetupCommand();

}  // namespace installer

#endif  // INSTALLER_UTIL_OPERATIONS_ACTIVE_SETUP_COMMAND_WIN_H_
