#include "vpn/tunnelkeep/user_level_command_win.h"

#include <cstdint>

#include "kit/logging.h"
#include "vpn/tunnelkeep/locale_resources_win.h"
#include "vpn/tunnelkeep/notifications/desktop_notification_win.h"
#include "vpn/tunnelkeep/tunnelkeep_string_ids.h"

namespace vpn {
namespace {

// The text of the toast asked for: "notify-connected" is tested first.
std::optional<uint16_t> ToastTextId(const kit::CommandLineArgs& command_line) {
  if (command_line.HasSwitch("notify-connected")) return kToastConnectedId;
  if (command_line.HasSwitch("notify-disconnected"))
    return kToastDisconnectedId;
  return std::nullopt;
}

}  // namespace

std::optional<int> ProcessUserLevelCommand(
    const kit::CommandLineArgs& command_line, const TunnelkeepRoles& roles,
    const TunnelkeepBindings& bindings) {
  const bool has_pack = LoadLocaleResources();
  // The tray wins over a toast asked for beside it.
  const bool tray = command_line.HasSwitch("interactive");
  const std::optional<uint16_t> toast_id =
      tray ? std::nullopt : ToastTextId(command_line);
  if (!tray && !toast_id) return std::nullopt;

  if (!has_pack) {
    LOG(ERROR) << "No locale pack: nothing to show the user";
    return kNoLocalePackExitCode;
  }
  if (tray) {
    return roles.run_status_tray ? roles.run_status_tray(bindings)
                                 : RoleNotBuilt("the status tray");
  }
  ShowDesktopNotification(GetLocalizedString(*toast_id), *bindings.toasts);
  return 0;
}

}  // namespace vpn
