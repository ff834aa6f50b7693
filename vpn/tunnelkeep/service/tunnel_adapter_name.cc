#include "vpn/tunnelkeep/service/tunnel_adapter_name.h"

namespace vpn {

std::wstring GetTunnelAdapterName(const kit::PathName& config_path) {
  const std::wstring base = config_path.BaseName().value();
  return base.substr(0, base.size() - config_path.Extension().size());
}

}  // namespace vpn
