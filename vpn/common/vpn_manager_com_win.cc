#include "vpn/common/vpn_manager_com_win.h"

namespace vpn {
namespace {

class SystemVpnManagerCom : public VpnManagerCom {
 public:
  HRESULT CreateInstance(REFCLSID clsid, DWORD context, REFIID iid,
                         void** object) override {
    return ::CoCreateInstance(clsid, nullptr, context, iid, object);
  }
  HRESULT SetProxyBlanket(IUnknown* proxy, DWORD authentication_service,
                          DWORD authorization_service, OLECHAR* principal_name,
                          DWORD authentication_level, DWORD impersonation_level,
                          RPC_AUTH_IDENTITY_HANDLE identity,
                          DWORD capabilities) override {
    return ::CoSetProxyBlanket(
        proxy, authentication_service, authorization_service, principal_name,
        authentication_level, impersonation_level, identity, capabilities);
  }
};

VpnManagerCom* g_override = nullptr;

}  // namespace

VpnManagerCom& GetVpnManagerCom() {
  static SystemVpnManagerCom* com = new SystemVpnManagerCom();
  return g_override ? *g_override : *com;
}

ScopedVpnManagerComOverride::ScopedVpnManagerComOverride(VpnManagerCom* com)
    : previous_(g_override) {
  g_override = com;
}

ScopedVpnManagerComOverride::~ScopedVpnManagerComOverride() {
  g_override = previous_;
}

}  // namespace vpn
