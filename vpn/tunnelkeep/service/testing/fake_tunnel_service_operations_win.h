#ifndef VPN_TUNNELKEEP_SERVICE_TESTING_FAKE_TUNNEL_SERVICE_OPERATIONS_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_TESTING_FAKE_TUNNEL_SERVICE_OPERATIONS_WIN_H_

// Test support: tunnel-service operations that record each call in a
// journal and answer as the test sets them, with the last error a failure
// leaves.

#include <windows.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vpn/tunnelkeep/service/tunnel_service_operations.h"

namespace vpn::test_support {

class FakeTunnelServiceOperations : public TunnelServiceOperations {
 public:
  // What GetLastUsedConfigWithLanSetting gives.
  void set_last_used_config(std::optional<std::string> config) {
    last_used_config_ = std::move(config);
  }
  // The error the launch or the removal fails with; 0 lets it succeed.
  void set_launch_error(DWORD error) { launch_error_ = error; }
  void set_remove_error(DWORD error) { remove_error_ = error; }

  std::optional<std::string> GetLastUsedConfigWithLanSetting(
      bool allow_lan_traffic) override;
  bool LaunchWireguardService(std::wstring_view config) override;
  bool RemoveExistingWireguardService() override;

  // One line per call: "last_used lan=1", "launch <config>" (the transfer
  // form as given, "launch" alone for an empty one), "remove".
  std::vector<std::string> journal() const;

 private:
  std::optional<std::string> last_used_config_;
  DWORD launch_error_ = 0;
  DWORD remove_error_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> journal_;
};

}  // namespace vpn::test_support

#endif  // VPN_TUNNELKEEP_SERVICE_TESTING_FAKE_TUNNEL_SERVICE_OPERATIONS_WIN_H_
