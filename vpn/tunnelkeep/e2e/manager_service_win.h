#ifndef VPN_TUNNELKEEP_E2E_MANAGER_SERVICE_WIN_H_
#define VPN_TUNNELKEEP_E2E_MANAGER_SERVICE_WIN_H_

// Test support: a built tunnelkeep (the program or its test composition)
// registered with the system's Service Control Manager and COM as setup
// registers it, so that a CoCreateInstance of the channel's manager class
// starts it as the service.

#include <windows.h>

#include <optional>
#include <string>

#include "vpn/common/testing/vpn_names_lock_win.h"
#include "vpn/tunnelkeep/service/wireguard_manager.h"

namespace vpn::test_support {

// Holds the VPN names lock for its lifetime. The channel's names are those
// the program itself derives from its path. On destruction the service and
// a tunnel service it left are stopped if they run, and both services, the
// COM keys and the VPN storage key are removed.
class ManagerService {
 public:
  // `program` as a Windows path; `log_file`, unless empty, is given to the
  // service with "--log-file".
  ManagerService(std::wstring program, const std::wstring& log_file);
  ManagerService(const ManagerService&) = delete;
  ManagerService& operator=(const ManagerService&) = delete;
  ~ManagerService();

  bool registered() const { return registered_; }
  const std::wstring& service_name() const { return service_name_; }
  const CLSID& clsid() const { return clsid_; }

  // A new manager from COM, as the browser creates it (which starts the
  // service when it is stopped); null on failure.
  IOrvaneVpnWireguardManager2* CreateManager() const;

  // The service's status; none when it cannot be queried.
  std::optional<SERVICE_STATUS_PROCESS> QueryStatus() const;
  // Polls until the service is STOPPED, for at most `limit_ms`; its last
  // status.
  std::optional<SERVICE_STATUS_PROCESS> WaitUntilStopped(DWORD limit_ms) const;

  // The same of the channel's tunnel service, which the manager creates;
  // QueryTunnelStatus gives none when it does not exist, with the last error
  // telling why.
  std::optional<SERVICE_STATUS_PROCESS> QueryTunnelStatus() const;
  // Polls until the tunnel service is in `state` (0: gone), for at most
  // `limit_ms`; whether it got there.
  bool WaitForTunnel(DWORD state, DWORD limit_ms) const;

 private:
  void Remove() const;

  VpnNamesLock lock_;
  std::wstring service_name_;
  CLSID clsid_;
  bool registered_ = false;
};

}  // namespace vpn::test_support

#endif  // VPN_TUNNELKEEP_E2E_MANAGER_SERVICE_WIN_H_
