#ifndef VPN_TUNNELKEEP_SERVICE_WIREGUARD_MANAGER_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_WIREGUARD_MANAGER_WIN_H_

// The WireGuard manager object the browser calls to connect and disconnect
// the VPN: it checks what it is given, builds the configuration and has the
// tunnel service installed or removed.

#include <windows.h>

#include <atomic>

#include "vpn/tunnelkeep/service/com_server_module_win.h"
#include "vpn/tunnelkeep/service/tunnel_service_operations.h"
#include "vpn/tunnelkeep/service/wireguard_manager.h"

namespace vpn {

// Both interfaces in one vtable. Holds a server reference of `module` while
// it lives. Calls may come on several COM threads at once; the object keeps
// no state but its count.
//
// Strings are read by their BSTR length: a null one reads as empty, and an
// embedded NUL stays in the text (where the checks refuse it). Four empty,
// non-null strings reconnect with the last configuration; anything else is
// checked field by field in the order public key, private key, address,
// endpoint, the first refusal giving E_INVALIDARG with `last_error`
// untouched. A failed tunnel-service operation gives E_FAIL with its error
// in `last_error`; a null `last_error` gives E_POINTER. No key reaches a log.
class OrvaneWireguardManager : public IOrvaneVpnWireguardManager2 {
 public:
  OrvaneWireguardManager(ComServerModule& module,
                         TunnelServiceOperations& tunnel);
  OrvaneWireguardManager(const OrvaneWireguardManager&) = delete;
  OrvaneWireguardManager& operator=(const OrvaneWireguardManager&) = delete;

  // IUnknown: IUnknown and both manager interfaces, never IDispatch.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // EnableVpn2 with LAN traffic allowed.
  HRESULT STDMETHODCALLTYPE EnableVpn(BSTR public_key, BSTR private_key,
                                      BSTR address, BSTR endpoint,
                                      DWORD* last_error) override;
  HRESULT STDMETHODCALLTYPE DisableVpn(DWORD* last_error) override;
  HRESULT STDMETHODCALLTYPE EnableVpn2(BSTR public_key, BSTR private_key,
                                       BSTR address, BSTR endpoint,
                                       LONG allow_lan_traffic,
                                       DWORD* last_error) override;

 protected:
  // Only the last Release destroys it.
  virtual ~OrvaneWireguardManager();

 private:
  // Launches the tunnel service with `config` (transfer form).
  HRESULT Launch(std::wstring_view config, DWORD* last_error);

  ComServerModule& module_;
  TunnelServiceOperations& tunnel_;
  std::atomic<ULONG> references_{0};
};

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_WIREGUARD_MANAGER_WIN_H_
