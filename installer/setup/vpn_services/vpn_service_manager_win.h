#ifndef INSTALLER_SETUP_VPN_SERVICES_VPN_SERVICE_MANAGER_WIN_H_
#define INSTALLER_SETUP_VPN_SERVICES_VPN_SERVICE_MANAGER_WIN_H_

// The Service Control Manager through which setup installs, stops and removes
// the VPN services: the system's, unless a test has put another in place
// (Wine cannot set a service's SID type or start trigger).

#include <functional>
#include <memory>

#include "kit/win/service_control_manager.h"

namespace installer {

// A new client of the manager in use; every operation takes one of its own.
std::unique_ptr<kit::ServiceControlManager> NewVpnServiceManager();

// Makes NewVpnServiceManager return what `factory` makes for the scope's
// lifetime (tests only; not thread-safe).
class ScopedVpnServiceManagerOverride {
 public:
  explicit ScopedVpnServiceManagerOverride(
      std::function<std::unique_ptr<kit::ServiceControlManager>()> factory);
  ScopedVpnServiceManagerOverride(const ScopedVpnServiceManagerOverride&) =
      delete;
  ScopedVpnServiceManagerOverride& operator=(
      const ScopedVpnServiceManagerOverride&) = delete;
  ~ScopedVpnServiceManagerOverride();

 private:
  std::function<std::unique_ptr<kit::ServiceControlManager>()> previous_;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_VPN_SERVICES_VPN_SERVICE_MANAGER_WIN_H_
