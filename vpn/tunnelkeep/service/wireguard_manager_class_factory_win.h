#ifndef VPN_TUNNELKEEP_SERVICE_WIREGUARD_MANAGER_CLASS_FACTORY_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_WIREGUARD_MANAGER_CLASS_FACTORY_WIN_H_

// The class object the service registers for the channel's manager class:
// it makes WireGuard manager objects for COM.

#include <unknwn.h>

#include <atomic>

#include "vpn/tunnelkeep/service/com_server_module_win.h"
#include "vpn/tunnelkeep/service/tunnel_service_operations.h"

namespace vpn {

// Does not keep the server alive itself: only the objects it makes and the
// locks it takes count toward `module`.
class WireguardManagerClassFactory : public IClassFactory {
 public:
  WireguardManagerClassFactory(ComServerModule& module,
                               TunnelServiceOperations& tunnel);
  WireguardManagerClassFactory(const WireguardManagerClassFactory&) = delete;
  WireguardManagerClassFactory& operator=(const WireguardManagerClassFactory&) =
      delete;

  // IUnknown and IClassFactory only.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // No aggregation (CLASS_E_NOAGGREGATION); E_OUTOFMEMORY when no object can
  // be made; otherwise the new object's answer for `iid`.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid,
                                           void** object) override;
  // Adds or removes a server reference.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

 protected:
  virtual ~WireguardManagerClassFactory() = default;

 private:
  ComServerModule& module_;
  TunnelServiceOperations& tunnel_;
  std::atomic<ULONG> references_{0};
};

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_WIREGUARD_MANAGER_CLASS_FACTORY_WIN_H_
