#include "vpn/tunnelkeep/service/tunnel_service_operations.h"

#include <memory>

#include "kit/win/service_control_manager.h"
#include "vpn/common/tunnel_service_removal_win.h"
#include "vpn/common/user_session_commands_win.h"
#include "vpn/tunnelkeep/service/config_file_win.h"
#include "vpn/tunnelkeep/service/tunnel_service_win.h"

namespace vpn {
namespace {

class SystemTunnelServiceOperations : public TunnelServiceOperations {
 public:
  explicit SystemTunnelServiceOperations(kit::ServiceControlManager& scm)
      : scm_(scm) {}

  std::optional<std::string> GetLastUsedConfigWithLanSetting(
      bool allow_lan_traffic) override {
    return vpn::GetLastUsedConfigWithLanSetting(allow_lan_traffic);
  }
  bool LaunchWireguardService(std::wstring_view config) override {
    return vpn::LaunchWireguardService(scm_, config);
  }
  bool RemoveExistingWireguardService() override {
    const ScopedTunnelServiceLock lock;
    return vpn::RemoveExistingWireguardService(
        lock, scm_, WireGuardCommandSender::kTunnelkeep);
  }

 private:
  kit::ServiceControlManager& scm_;
};

}  // namespace

std::unique_ptr<TunnelServiceOperations> CreateTunnelServiceOperations(
    kit::ServiceControlManager& scm) {
  return std::make_unique<SystemTunnelServiceOperations>(scm);
}

}  // namespace vpn
