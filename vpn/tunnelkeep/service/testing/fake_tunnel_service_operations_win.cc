#include "vpn/tunnelkeep/service/testing/fake_tunnel_service_operations_win.h"

#include "kit/string_conversions.h"

namespace vpn::test_support {

std::optional<std::string>
FakeTunnelServiceOperations::GetLastUsedConfigWithLanSetting(
    bool allow_lan_traffic) {
  const std::lock_guard<std::mutex> lock(mutex_);
  journal_.push_back(std::string("last_used lan=") +
                     (allow_lan_traffic ? "1" : "0"));
  return last_used_config_;
}

bool FakeTunnelServiceOperations::LaunchWireguardService(
    std::wstring_view config) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    journal_.push_back(config.empty() ? "launch"
                                      : "launch " + kit::WideToUTF8(config));
  }
  if (launch_error_ == 0) return true;
  ::SetLastError(launch_error_);
  return false;
}

bool FakeTunnelServiceOperations::RemoveExistingWireguardService() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    journal_.push_back("remove");
  }
  if (remove_error_ == 0) return true;
  ::SetLastError(remove_error_);
  return false;
}

std::vector<std::string> FakeTunnelServiceOperations::journal() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return journal_;
}

}  // namespace vpn::test_support
