#ifndef VPN_COMMON_VPN_MANAGER_COM_WIN_H_
#define VPN_COMMON_VPN_MANAGER_COM_WIN_H_

// The COM calls by which a client reaches the VPN manager, as a seam: unit
// tests answer them with a fake manager, and a client under Wine, whose
// proxies refuse CoSetProxyBlanket with E_NOTIMPL, wraps the real ones.

#include <objbase.h>

namespace vpn {

class VpnManagerCom {
 public:
  virtual ~VpnManagerCom() = default;

  // CoCreateInstance(clsid, no aggregation, context, iid, object).
  virtual HRESULT CreateInstance(REFCLSID clsid, DWORD context, REFIID iid,
                                 void** object) = 0;
  // CoSetProxyBlanket on `proxy`, with its arguments unchanged.
  virtual HRESULT SetProxyBlanket(IUnknown* proxy, DWORD authentication_service,
                                  DWORD authorization_service,
                                  OLECHAR* principal_name,
                                  DWORD authentication_level,
                                  DWORD impersonation_level,
                                  RPC_AUTH_IDENTITY_HANDLE identity,
                                  DWORD capabilities) = 0;
};

// The calls in use: the system's unless an override is in place. A wrapper
// takes this before putting itself in place, to pass calls on.
VpnManagerCom& GetVpnManagerCom();

// Puts `com` in place for the scope's lifetime. Not thread-safe: made and
// ended while no call of the client runs.
class ScopedVpnManagerComOverride {
 public:
  explicit ScopedVpnManagerComOverride(VpnManagerCom* com);
  ScopedVpnManagerComOverride(const ScopedVpnManagerComOverride&) = delete;
  ScopedVpnManagerComOverride& operator=(const ScopedVpnManagerComOverride&) =
      delete;
  ~ScopedVpnManagerComOverride();

 private:
  VpnManagerCom* previous_;
};

}  // namespace vpn

#endif  // VPN_COMMON_VPN_MANAGER_COM_WIN_H_
