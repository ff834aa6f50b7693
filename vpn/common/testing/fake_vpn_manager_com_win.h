#ifndef VPN_COMMON_TESTING_FAKE_VPN_MANAGER_COM_WIN_H_
#define VPN_COMMON_TESTING_FAKE_VPN_MANAGER_COM_WIN_H_

// A VPN manager for the COM client's tests: the seam's calls answered by an
// object of the test's own that records what it was asked, with the service
// absent, an older service or a refusal when the test asks.

#include <objbase.h>

#include <string>
#include <vector>

#include "vpn/common/vpn_manager_com_win.h"
#include "vpn/common/wireguard_manager_interfaces_win.h"

namespace vpn::test_support {

// Put in place with ScopedVpnManagerComOverride. Read what it recorded once
// the client's reply has arrived.
class FakeVpnManagerCom : public VpnManagerCom, private WireguardManager2Calls {
 public:
  struct Creation {
    CLSID clsid;
    DWORD context;
    IID iid;
  };
  struct Blanket {
    DWORD authentication_service;
    DWORD authorization_service;
    OLECHAR* principal_name;
    DWORD authentication_level;
    DWORD impersonation_level;
    RPC_AUTH_IDENTITY_HANDLE identity;
    DWORD capabilities;
  };
  // One call of the manager's methods: "EnableVpn", "EnableVpn2" or
  // "DisableVpn", with the strings it received.
  struct Call {
    std::string method;
    std::wstring public_key;
    std::wstring private_key;
    std::wstring address;
    std::wstring endpoint;
    LONG allow_lan_traffic = -1;  // -1: the method has no such argument.
  };

  FakeVpnManagerCom() = default;
  FakeVpnManagerCom(const FakeVpnManagerCom&) = delete;
  FakeVpnManagerCom& operator=(const FakeVpnManagerCom&) = delete;
  ~FakeVpnManagerCom() override = default;

  // Creation's result: REGDB_E_CLASSNOTREG stands for an absent service.
  void set_create_result(HRESULT result) { create_result_ = result; }
  // False: a service of an older version, without the second interface.
  void set_has_manager2(bool has) { has_manager2_ = has; }
  void set_blanket_result(HRESULT result) { blanket_result_ = result; }
  // What every method of the manager answers, and the last error it gives.
  void set_call_result(HRESULT result, DWORD last_error) {
    call_result_ = result;
    call_last_error_ = last_error;
  }

  const std::vector<Creation>& creations() const { return creations_; }
  const std::vector<Blanket>& blankets() const { return blankets_; }
  const std::vector<Call>& calls() const { return calls_; }
  // References the client took and has not given back.
  LONG references() const { return references_; }

  // VpnManagerCom:
  HRESULT CreateInstance(REFCLSID clsid, DWORD context, REFIID iid,
                         void** object) override;
  HRESULT SetProxyBlanket(IUnknown* proxy, DWORD authentication_service,
                          DWORD authorization_service, OLECHAR* principal_name,
                          DWORD authentication_level, DWORD impersonation_level,
                          RPC_AUTH_IDENTITY_HANDLE identity,
                          DWORD capabilities) override;

 private:
  // WireguardManager2Calls:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE EnableVpn(BSTR public_key, BSTR private_key,
                                      BSTR address, BSTR endpoint,
                                      DWORD* last_error) override;
  HRESULT STDMETHODCALLTYPE DisableVpn(DWORD* last_error) override;
  HRESULT STDMETHODCALLTYPE EnableVpn2(BSTR public_key, BSTR private_key,
                                       BSTR address, BSTR endpoint,
                                       LONG allow_lan_traffic,
                                       DWORD* last_error) override;

  HRESULT create_result_ = S_OK;
  bool has_manager2_ = true;
  HRESULT blanket_result_ = S_OK;
  HRESULT call_result_ = S_OK;
  DWORD call_last_error_ = 0;

  std::vector<Creation> creations_;
  std::vector<Blanket> blankets_;
  std::vector<Call> calls_;
  LONG references_ = 0;
};

}  // namespace vpn::test_support

#endif  // VPN_COMMON_TESTING_FAKE_VPN_MANAGER_COM_WIN_H_
