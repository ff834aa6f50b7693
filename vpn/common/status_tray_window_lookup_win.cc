#include "vpn/common/status_tray_window_lookup_win.h"

#include "vpn/common/status_tray_identity.h"

namespace vpn {

HWND FindStatusTrayWindowHandle() {
  return ::FindWindowExW(nullptr, nullptr, kStatusTrayWindowClassName,
                         kStatusTrayWindowTitle);
}

}  // namespace vpn
