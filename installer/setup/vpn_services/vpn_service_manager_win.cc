#include "installer/setup/vpn_services/vpn_service_manager_win.h"

#include <utility>

namespace installer {
namespace {

using Factory = std::function<std::unique_ptr<kit::ServiceControlManager>()>;

Factory& OverrideFactory() {
  static auto* factory = new Factory();
  return *factory;
}

}  // namespace

std::unique_ptr<kit::ServiceControlManager> NewVpnServiceManager() {
  if (OverrideFactory()) return OverrideFactory()();
  return kit::CreateSystemServiceControlManager();
}

ScopedVpnServiceManagerOverride::ScopedVpnServiceManagerOverride(
    Factory factory)
    : previous_(std::exchange(OverrideFactory(), std::move(factory))) {}

ScopedVpnServiceManagerOverride::~ScopedVpnServiceManagerOverride() {
  OverrideFactory() = std::move(previous_);
}

}  // namespace installer
