#ifndef VPN_TUNNELKEEP_SERVICE_TUNNEL_ADAPTER_NAME_H_
#define VPN_TUNNELKEEP_SERVICE_TUNNEL_ADAPTER_NAME_H_

// The alias the tunnel library gives the adapter of a configuration file.

#include <string>

#include "kit/path_name.h"

namespace vpn {

// The file name without its directory and without its final extension only:
// "C:\dir\1234.orvane.conf" gives "1234.orvane".
std::wstring GetTunnelAdapterName(const kit::PathName& config_path);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_TUNNEL_ADAPTER_NAME_H_
