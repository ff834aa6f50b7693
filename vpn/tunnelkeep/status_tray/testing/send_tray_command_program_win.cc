// A program for tests of the status tray: it sends the running tray the
// command given as its first argument, the way the installer closes the tray,
// and exits with the tray's answer; 255 when no tray runs.

#include <windows.h>

#include <cwchar>

#include "vpn/common/status_tray_identity.h"
#include "vpn/common/status_tray_window_lookup_win.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 254;
  const HWND window = vpn::FindStatusTrayWindowHandle();
  if (!window) return 255;
  const UINT message =
      ::RegisterWindowMessageW(vpn::kStatusTrayCommandMessageName);
  const WPARAM command = std::wcstoul(argv[1], nullptr, 10);
  return static_cast<int>(::SendMessageW(window, message, command, 0));
}
