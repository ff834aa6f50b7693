#ifndef VPN_TUNNELKEEP_USER_LEVEL_COMMAND_WIN_H_
#define VPN_TUNNELKEEP_USER_LEVEL_COMMAND_WIN_H_

// The roles tunnelkeep plays in a user's session: the status tray and the
// one-shot toasts of a connection's change.

#include <windows.h>

#include <optional>

#include "kit/command_line_args.h"
#include "vpn/tunnelkeep/tunnelkeep_roles_win.h"

namespace vpn {

// The tray and the toasts cannot speak to the user without a locale pack.
inline constexpr int kNoLocalePackExitCode = ERROR_FILE_NOT_FOUND;

// Loads the locale pack first, always (the service role may follow). Then
// the first present of "interactive" (the tray's exit code),
// "notify-connected" and "notify-disconnected" (the toast of that text, then
// 0); without a pack, either ends with an ERROR and kNoLocalePackExitCode.
// Nothing when none of the three switches is present. The install details
// must be set and COM initialised on the calling thread.
std::optional<int> ProcessUserLevelCommand(
    const kit::CommandLineArgs& command_line, const TunnelkeepRoles& roles,
    const TunnelkeepBindings& bindings);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_USER_LEVEL_COMMAND_WIN_H_
