#ifndef VPN_TUNNELKEEP_SERVICE_TUNNEL_SERVICE_OPERATIONS_H_
#define VPN_TUNNELKEEP_SERVICE_TUNNEL_SERVICE_OPERATIONS_H_

// What the WireGuard manager object asks of the per-connection tunnel
// service, as a seam, so that its checks and results are tested without
// installing services.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit {
class ServiceControlManager;
}  // namespace kit

namespace vpn {

// Each call as in tunnel_service_win.h and config_file_win.h; on false the
// thread's last error tells why.
class TunnelServiceOperations {
 public:
  virtual ~TunnelServiceOperations() = default;

  // GetLastUsedConfigWithLanSetting.
  virtual std::optional<std::string> GetLastUsedConfigWithLanSetting(
      bool allow_lan_traffic) = 0;
  // LaunchWireguardService with the transfer form of a configuration, or
  // empty to reuse the stored one.
  virtual bool LaunchWireguardService(std::wstring_view config) = 0;
  // RemoveExistingWireguardService under the tunnel service lock, as
  // tunnelkeep's.
  virtual bool RemoveExistingWireguardService() = 0;
};

// The real operations against `scm` (the system's Service Control Manager in
// the program), which must outlive them.
std::unique_ptr<TunnelServiceOperations> CreateTunnelServiceOperations(
    kit::ServiceControlManager& scm);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_TUNNEL_SERVICE_OPERATIONS_H_
