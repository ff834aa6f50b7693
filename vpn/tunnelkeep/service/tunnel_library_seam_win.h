#ifndef VPN_TUNNELKEEP_SERVICE_TUNNEL_LIBRARY_SEAM_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_TUNNEL_LIBRARY_SEAM_WIN_H_

// The tunnel library's one export, as a seam: the library is not ours and
// under tests a stand-in (or a fake) runs in its place.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <functional>
#include <memory>

#include "kit/path_name.h"

namespace vpn {

class TunnelLibrary {
 public:
  virtual ~TunnelLibrary() = default;

  // WireGuardTunnelService: runs the tunnel of the configuration at
  // `config_path` as the Windows service this process was started as, and
  // returns only when that service stops: true when the tunnel ended
  // normally, false when activating it failed (the thread's last error may
  // tell why). It names the tunnel adapter after the configuration file
  // without its final extension.
  virtual bool RunTunnelService(const wchar_t* config_path) = 0;
};

// Loads the library from `dir`: null, with the Win32 error in `*error`, when
// the library or its export cannot be found.
using TunnelLibraryLoader = std::function<std::unique_ptr<TunnelLibrary>(
    const kit::PathName& dir, DWORD* error)>;

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_TUNNEL_LIBRARY_SEAM_WIN_H_
