#include "installer/setup/vpn_services/status_tray_close_win.h"

#include "kit/logging.h"
#include "vpn/common/status_tray_identity.h"
#include "vpn/common/status_tray_window_lookup_win.h"

namespace installer {

bool CloseStatusTray(DWORD timeout_ms) {
  const HWND tray = vpn::FindStatusTrayWindowHandle();
  if (!tray) return true;
  const UINT message =
      ::RegisterWindowMessageW(vpn::kStatusTrayCommandMessageName);
  DWORD_PTR reply = 0;
  if (!::SendMessageTimeoutW(
          tray, message, static_cast<WPARAM>(vpn::TrayMenuCommand::kCloseTray),
          0, SMTO_ABORTIFHUNG | SMTO_BLOCK, timeout_ms, &reply)) {
    LOG(WARNING) << "The status tray did not answer the close command";
    return false;
  }
  return reply == 1;
}

}  // namespace installer
