#include "vpn/tunnelkeep/status_tray/testing/recording_wireguard_manager_client.h"

#include <utility>

namespace vpn::test_support {

RecordingWireguardManagerClient::RecordingWireguardManagerClient() = default;
RecordingWireguardManagerClient::~RecordingWireguardManagerClient() = default;

void RecordingWireguardManagerClient::EnableOrvaneVpnWireguardService(
    const std::string& public_key, const std::string& private_key,
    const std::string& address, const std::string& endpoint,
    bool allow_lan_traffic, const std::optional<std::string>& smart_proxy_url,
    WireguardManagerClient::Reply reply) {
  calls_.push_back({true, public_key, private_key, address, endpoint,
                    allow_lan_traffic, smart_proxy_url});
  replies_.push_back(std::move(reply));
}

void RecordingWireguardManagerClient::DisableOrvaneVpnWireguardService(
    WireguardManagerClient::Reply reply) {
  calls_.push_back({});
  replies_.push_back(std::move(reply));
}

bool RecordingWireguardManagerClient::Answer(bool accepted) {
  if (replies_.empty()) return false;
  WireguardManagerClient::Reply reply = std::move(replies_.front());
  replies_.pop_front();
  std::move(reply).Run(accepted);
  return true;
}

}  // namespace vpn::test_support
