#include "vpn/tunnelkeep/status_tray/wireguard_manager_client_binding_win.h"

#include <utility>

#include "vpn/common/wireguard_manager_client_win.h"

namespace vpn {
namespace {

class SystemWireguardManagerClient : public WireguardManagerClient {
 public:
  void EnableOrvaneVpnWireguardService(
      const std::string& public_key, const std::string& private_key,
      const std::string& address, const std::string& endpoint,
      bool allow_lan_traffic, const std::optional<std::string>& smart_proxy_url,
      Reply reply) override {
    vpn::EnableOrvaneVpnWireguardService(public_key, private_key, address,
                                         endpoint, allow_lan_traffic,
                                         smart_proxy_url, std::move(reply));
  }
  void DisableOrvaneVpnWireguardService(Reply reply) override {
    vpn::DisableOrvaneVpnWireguardService(std::move(reply));
  }
};

}  // namespace

WireguardManagerClient& GetSystemWireguardManagerClient() {
  static SystemWireguardManagerClient* client =
      new SystemWireguardManagerClient();
  return *client;
}

}  // namespace vpn
