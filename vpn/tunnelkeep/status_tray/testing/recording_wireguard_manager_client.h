#ifndef VPN_TUNNELKEEP_STATUS_TRAY_TESTING_RECORDING_WIREGUARD_MANAGER_CLIENT_H_
#define VPN_TUNNELKEEP_STATUS_TRAY_TESTING_RECORDING_WIREGUARD_MANAGER_CLIENT_H_

// Test support: the VPN manager's client calls, recorded, with their replies
// held until the test gives them.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "vpn/tunnelkeep/status_tray/wireguard_manager_client.h"

namespace vpn::test_support {

class RecordingWireguardManagerClient : public WireguardManagerClient {
 public:
  // One call: "enable" with its arguments, or "disable".
  struct Call {
    bool enable = false;
    std::string public_key;
    std::string private_key;
    std::string address;
    std::string endpoint;
    bool allow_lan_traffic = false;
    std::optional<std::string> smart_proxy_url;
  };

  RecordingWireguardManagerClient();
  ~RecordingWireguardManagerClient() override;

  void EnableOrvaneVpnWireguardService(
      const std::string& public_key, const std::string& private_key,
      const std::string& address, const std::string& endpoint,
      bool allow_lan_traffic, const std::optional<std::string>& smart_proxy_url,
      Reply reply) override;
  void DisableOrvaneVpnWireguardService(Reply reply) override;

  const std::vector<Call>& calls() const { return calls_; }
  size_t pending_replies() const { return replies_.size(); }
  // Runs the oldest reply still held with `accepted`; false when none is.
  bool Answer(bool accepted);

 private:
  std::vector<Call> calls_;
  std::deque<WireguardManagerClient::Reply> replies_;
};

}  // namespace vpn::test_support

#endif  // VPN_TUNNELKEEP_STATUS_TRAY_TESTING_RECORDING_WIREGUARD_MANAGER_CLIENT_H_
