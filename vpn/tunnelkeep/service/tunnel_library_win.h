#ifndef VPN_TUNNELKEEP_SERVICE_TUNNEL_LIBRARY_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_TUNNEL_LIBRARY_WIN_H_

// The binding of the tunnel library placed beside the program.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <memory>

#include "kit/path_name.h"
#include "vpn/tunnelkeep/service/tunnel_library_seam_win.h"

namespace vpn {

inline constexpr wchar_t kTunnelLibraryFileName[] = L"tunnel.dll";
inline constexpr char kTunnelServiceExportName[] = "WireGuardTunnelService";

// The export returns a one-byte boolean, not a BOOL: only the low byte of
// the result is set.
using WireGuardTunnelServiceFunction = unsigned char (*)(const wchar_t*);

// kTunnelLibraryFileName in `dir`, loaded by its full path (kit's
// LoadedLibrary), with its export. Null when the library does not load (its
// load error in `*error`) or lacks the export (ERROR_PROC_NOT_FOUND); the
// library is freed with the object.
std::unique_ptr<TunnelLibrary> LoadTunnelLibrary(const kit::PathName& dir,
                                                 DWORD* error);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_TUNNEL_LIBRARY_WIN_H_
