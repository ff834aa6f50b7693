#ifndef VPN_COMMON_USER_SESSION_COMMANDS_WIN_H_
#define VPN_COMMON_USER_SESSION_COMMANDS_WIN_H_

// Starts tunnelkeep with one command switch in the session of every signed-in
// user, so that programs running as a service or elevated reach the users'
// desktops (the "connected" and "disconnected" notifications).

#include <optional>
#include <string_view>

#include "kit/path_name.h"

namespace vpn {

// The program that sends the command. tunnelkeep is installed in a
// subdirectory of the version directory, so each sender finds it from its own
// place in the install.
enum class WireGuardCommandSender {
  kTunnelkeep,  // Runs from that subdirectory itself.
  kNetwarden,   // Runs from the version directory.
  kSetup,       // Runs from the version directory's "Installer".
};

// tunnelkeep.exe of the version installed in `version_dir`.
kit::PathName GetTunnelkeepPathInVersionDir(const kit::PathName& version_dir);

// tunnelkeep.exe as `sender` finds it from the running program's directory
// (the process's path lookup); none when that directory is unknown.
std::optional<kit::PathName> GetTunnelkeepPath(WireGuardCommandSender sender);

// Starts "<tunnelkeep.exe> --<command>" once for every shell process
// ("explorer.exe", any case), as that process's user in that user's session,
// without waiting. A shell that cannot be opened is skipped; whether anything
// started is only logged.
void RunWireGuardCommandForUsers(std::string_view command,
                                 WireGuardCommandSender sender);

}  // namespace vpn

#endif  // VPN_COMMON_USER_SESSION_COMMANDS_WIN_H_
