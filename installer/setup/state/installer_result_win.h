#ifndef INSTALLER_SETUP_STATE_INSTALLER_RESULT_WIN_H_
#define INSTALLER_SETUP_STATE_INSTALLER_RESULT_WIN_H_

// The outcome of a run as the outside updater reads it: the status, whether
// it succeeded, a message for the user and the command to start the browser
// with, under the app's ClientState key of the run's level.

#include <cstdint>
#include <optional>
#include <string>

#include "installer/setup/state/install_status.h"

namespace installer {

class InstallerState;

// Writes "InstallerResult", "InstallerError", the text of `message_id` in the
// installer's language as "InstallerResultUIString" (none for 0) and
// `launch_command` as "InstallerSuccessLaunchCmdLine" (none when absent or
// empty), in the 32-bit view, creating the key. The status and the exit code
// never depend on it: writing stops at the first value that fails and
// nothing is undone or reported.
void WriteInstallerResult(const InstallerState& installer_state,
                          InstallStatus status, int32_t message_id,
                          const std::optional<std::wstring>& launch_command);

}  // namespace installer

#endif  // INSTALLER_SETUP_STATE_INSTALLER_RESULT_WIN_H_
