#include "vpn/common/testing/fake_vpn_manager_com_win.h"

#include <oleauto.h>

#include "vpn/common/vpn_service_identity.h"

namespace vpn::test_support {
namespace {

std::wstring FromBstr(BSTR bstr) {
  return bstr ? std::wstring(bstr, ::SysStringLen(bstr)) : std::wstring();
}

}  // namespace

HRESULT FakeVpnManagerCom::CreateInstance(REFCLSID clsid, DWORD context,
                                          REFIID iid, void** object) {
  creations_.push_back({clsid, context, iid});
  *object = nullptr;
  if (FAILED(create_result_)) return create_result_;
  return QueryInterface(iid, object);
}

HRESULT FakeVpnManagerCom::SetProxyBlanket(
    IUnknown* /*proxy*/, DWORD authentication_service,
    DWORD authorization_service, OLECHAR* principal_name,
    DWORD authentication_level, DWORD impersonation_level,
    RPC_AUTH_IDENTITY_HANDLE identity, DWORD capabilities) {
  blankets_.push_back({authentication_service, authorization_service,
                       principal_name, authentication_level,
                       impersonation_level, identity, capabilities});
  return blanket_result_;
}

HRESULT FakeVpnManagerCom::QueryInterface(REFIID iid, void** object) {
  *object = nullptr;
  if (iid == IID_IUnknown || iid == kWireguardManagerIid ||
      (iid == kWireguardManager2Iid && has_manager2_)) {
    *object = static_cast<WireguardManager2Calls*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG FakeVpnManagerCom::AddRef() { return ++references_; }

ULONG FakeVpnManagerCom::Release() { return --references_; }

HRESULT FakeVpnManagerCom::EnableVpn(BSTR public_key, BSTR private_key,
                                     BSTR address, BSTR endpoint,
                                     DWORD* last_error) {
  calls_.push_back({"EnableVpn", FromBstr(public_key), FromBstr(private_key),
                    FromBstr(address), FromBstr(endpoint)});
  *last_error = call_last_error_;
  return call_result_;
}

HRESULT FakeVpnManagerCom::DisableVpn(DWORD* last_error) {
  calls_.push_back({"DisableVpn"});
  *last_error = call_last_error_;
  return call_result_;
}

HRESULT FakeVpnManagerCom::EnableVpn2(BSTR public_key, BSTR private_key,
                                      BSTR address, BSTR endpoint,
                                      LONG allow_lan_traffic,
                                      DWORD* last_error) {
  calls_.push_back({"EnableVpn2", FromBstr(public_key), FromBstr(private_key),
                    FromBstr(address), FromBstr(endpoint), allow_lan_traffic});
  *last_error = call_last_error_;
  return call_result_;
}

}  // namespace vpn::test_support
