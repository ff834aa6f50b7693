#ifndef VPN_COMMON_WIREGUARD_MANAGER_INTERFACES_WIN_H_
#define VPN_COMMON_WIREGUARD_MANAGER_INTERFACES_WIN_H_

// The WireGuard manager's two interfaces as a client calls them. Their
// layout is the one tunnelkeep's type library describes and marshals
// (identifiers kWireguardManagerIid and kWireguardManager2Iid); a change
// there needs the same change here.

#include <oaidl.h>
#include <windows.h>

namespace vpn {

class WireguardManagerCalls : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE EnableVpn(BSTR public_key, BSTR private_key,
                                              BSTR address, BSTR endpoint,
                                              DWORD* last_error) = 0;
  virtual HRESULT STDMETHODCALLTYPE DisableVpn(DWORD* last_error) = 0;
};

class WireguardManager2Calls : public WireguardManagerCalls {
 public:
  virtual HRESULT STDMETHODCALLTYPE EnableVpn2(BSTR public_key,
                                               BSTR private_key, BSTR address,
                                               BSTR endpoint,
                                               LONG allow_lan_traffic,
                                               DWORD* last_error) = 0;
};

}  // namespace vpn

#endif  // VPN_COMMON_WIREGUARD_MANAGER_INTERFACES_WIN_H_
