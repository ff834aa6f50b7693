#include "vpn/tunnelkeep/status_tray/icon_resource_win.h"

namespace vpn {

OwnedIcon LoadIconFromResource(int group_id) {
  constexpr int kSize = 64;
  return OwnedIcon(static_cast<HICON>(
      ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(group_id),
                   IMAGE_ICON, kSize, kSize, LR_DEFAULTCOLOR)));
}

}  // namespace vpn
