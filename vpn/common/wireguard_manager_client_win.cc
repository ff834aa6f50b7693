#include "vpn/common/wireguard_manager_client_win.h"

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>
#include <wrl/client.h>

#include <memory>
#include <mutex>
#include <utility>

#include "kit/com/com_sta_task_runner.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/system_error.h"
#include "kit/win/registry_key.h"
#include "vpn/common/host_in_domain.h"
#include "vpn/common/url_host.h"
#include "vpn/common/vpn_manager_com_win.h"
#include "vpn/common/vpn_operator_domains.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/wireguard_manager_interfaces_win.h"

namespace vpn {
namespace {

using Microsoft::WRL::ComPtr;

constexpr wchar_t kInternetSettingsKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr wchar_t kAutoConfigUrl[] = L"AutoConfigURL";
constexpr char kAutoConfigUrlName[] = "AutoConfigURL";

// Enable calls from several sequences of one process may overlap, each
// writing the URL on its own sequence while an earlier call's worker reads
// it; the lock keeps each read whole.
std::mutex& SmartProxyUrlLock() {
  static std::mutex* lock = new std::mutex();
  return *lock;
}

std::string& SmartProxyUrlLocked() {
  static std::string* url = new std::string();
  return *url;
}

void SetSmartProxyUrl(std::string url) {
  std::lock_guard<std::mutex> hold(SmartProxyUrlLock());
  SmartProxyUrlLocked() = std::move(url);
}

std::string GetSmartProxyUrl() {
  std::lock_guard<std::mutex> hold(SmartProxyUrlLock());
  return SmartProxyUrlLocked();
}

struct BstrFree {
  void operator()(BSTR bstr) const { ::SysFreeString(bstr); }
};
using ScopedBstr = std::unique_ptr<OLECHAR, BstrFree>;

ScopedBstr ToBstr(const std::string& utf8) {
  const std::wstring wide = kit::UTF8ToWide(utf8);
  return ScopedBstr(
      ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())));
}

// The call security both calls ask for: the manager impersonates the caller
// and the traffic is encrypted.
HRESULT SetCallSecurity(IUnknown* proxy) {
  return GetVpnManagerCom().SetProxyBlanket(
      proxy, RPC_C_AUTHN_DEFAULT, RPC_C_AUTHZ_DEFAULT, COLE_DEFAULT_PRINCIPAL,
      RPC_C_AUTHN_LEVEL_PKT_PRIVACY, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
      EOAC_DYNAMIC_CLOAKING);
}

HRESULT CreateManager(ComPtr<WireguardManagerCalls>* manager) {
  return GetVpnManagerCom().CreateInstance(
      GetWireguardServiceClsid(), CLSCTX_LOCAL_SERVER, kWireguardManagerIid,
      reinterpret_cast<void**>(manager->ReleaseAndGetAddressOf()));
}

void ApplySmartProxyUrl(const std::string& url) {
  kit::RegistryKey key;
  if (key.Create(HKEY_CURRENT_USER, kInternetSettingsKey, KEY_ALL_ACCESS) !=
      ERROR_SUCCESS) {
    return;
  }
  std::wstring value;
  if (key.ReadValue(kAutoConfigUrl, &value) != ERROR_SUCCESS) {
    key.WriteValue(kAutoConfigUrl, kit::UTF8ToWide(url));
    VLOG(1) << "Set Orvane VPN smart proxy routing to = \"" << url << "\"";
    return;
  }
  VLOG(1) << "User has `" << kAutoConfigUrlName << "` value already set: \""
          << kit::WideToUTF8(value) << "\".\n"
          << "Orvane VPN smart proxy routing can't be used.";
}

bool IsOperatorHost(const std::string& host) {
  static const std::optional<std::string> operator_host =
      ParseUrlHost(kVpnOperatorPacUrl);
  return operator_host && IsHostInDomain(host, *operator_host);
}

void RemoveOperatorSmartProxyUrl() {
  kit::RegistryKey key;
  if (key.Create(HKEY_CURRENT_USER, kInternetSettingsKey, KEY_ALL_ACCESS) !=
      ERROR_SUCCESS) {
    VLOG(1) << "Nothing to clean up; user does not have a key for `"
            << kAutoConfigUrlName << "`.";
    return;
  }
  std::wstring wide_value;
  if (key.ReadValue(kAutoConfigUrl, &wide_value) != ERROR_SUCCESS) {
    VLOG(1) << "Error reading `" << kAutoConfigUrlName
            << "`; value may not exist.";
    return;
  }
  const std::string value = kit::WideToUTF8(wide_value);
  const std::optional<std::string> host = ParseUrlHost(value);
  if (!host) {
    VLOG(1) << "User has `" << kAutoConfigUrlName
            << "` value set but it appears to be invalid: \"" << value << "\".";
    return;
  }
  if (!IsOperatorHost(*host)) return;
  VLOG(1) << "Removing Orvane VPN smart proxy routing value: \"" << value
          << "\".";
  key.DeleteValue(kAutoConfigUrl);
}

}  // namespace

void EnableOrvaneVpnWireguardService(
    std::string_view public_key, std::string_view private_key,
    std::string_view address, std::string_view endpoint, bool allow_lan_traffic,
    const std::optional<std::string>& smart_proxy_url,
    kit::OnceCallback<void(bool)> callback) {
  const bool reconnect = public_key.empty() && private_key.empty() &&
                         address.empty() && endpoint.empty() &&
                         !smart_proxy_url;
  if (!reconnect) {
    const std::string url = smart_proxy_url.value_or(std::string());
    SetSmartProxyUrl(url);
    VLOG(1) << "Using smart_proxy_url = \"" << url << "\"";
  }
  kit::CreateComStaTaskRunner()->PostTaskWithReply(
      "EnableOrvaneVpnWireguardService",
      [public_key = std::string(public_key),
       private_key = std::string(private_key), address = std::string(address),
       endpoint = std::string(endpoint), allow_lan_traffic] {
        return EnableVpnOnComThread(public_key, private_key, address, endpoint,
                                    allow_lan_traffic);
      },
      std::move(callback));
}

void DisableOrvaneVpnWireguardService(kit::OnceCallback<void(bool)> callback) {
  kit::CreateComStaTaskRunner()->PostTaskWithReply(
      "DisableOrvaneVpnWireguardService", &DisableVpnOnComThread,
      std::move(callback));
}

bool EnableVpnOnComThread(const std::string& public_key,
                          const std::string& private_key,
                          const std::string& address,
                          const std::string& endpoint, bool allow_lan_traffic) {
  const std::string url = GetSmartProxyUrl();
  if (!url.empty()) ApplySmartProxyUrl(url);

  ComPtr<WireguardManagerCalls> manager;
  if (FAILED(CreateManager(&manager)) || !manager) {
    VLOG(1) << "Unable to create IOrvaneVpnWireguardManager instance";
    return false;
  }
  ComPtr<WireguardManager2Calls> manager2;
  if (FAILED(manager->QueryInterface(
          kWireguardManager2Iid,
          reinterpret_cast<void**>(manager2.GetAddressOf()))) ||
      !manager2) {
    manager2.Reset();
    VLOG(1) << "IOrvaneVpnWireguardManager2 is unavailable, so the installed "
               "service can't honor allow_lan_traffic = "
            << (allow_lan_traffic ? 1 : 0);
  }
  IUnknown* called = manager2 ? static_cast<IUnknown*>(manager2.Get())
                              : static_cast<IUnknown*>(manager.Get());
  if (FAILED(SetCallSecurity(called))) {
    VLOG(1) << "Unable to call EnableVpn interface";
    return false;
  }

  const ScopedBstr public_key_bstr = ToBstr(public_key);
  const ScopedBstr private_key_bstr = ToBstr(private_key);
  const ScopedBstr address_bstr = ToBstr(address);
  const ScopedBstr endpoint_bstr = ToBstr(endpoint);
  DWORD last_error = 0;
  const HRESULT result =
      manager2
          ? manager2->EnableVpn2(public_key_bstr.get(), private_key_bstr.get(),
                                 address_bstr.get(), endpoint_bstr.get(),
                                 allow_lan_traffic ? 1 : 0, &last_error)
          : manager->EnableVpn(public_key_bstr.get(), private_key_bstr.get(),
                               address_bstr.get(), endpoint_bstr.get(),
                               &last_error);
  if (FAILED(result)) {
    VLOG(1) << "Failure calling EnableVpn. Result: "
            << kit::SystemErrorText(result) << " GetLastError: " << last_error;
  }
  return SUCCEEDED(result);
}

bool DisableVpnOnComThread() {
  RemoveOperatorSmartProxyUrl();

  ComPtr<WireguardManagerCalls> manager;
  if (FAILED(CreateManager(&manager)) || !manager) {
    VLOG(1) << "Unable to create IOrvaneVpnService instance";
    return false;
  }
  if (FAILED(SetCallSecurity(manager.Get()))) {
    VLOG(1) << "Unable to call DisableVpn interface";
    return false;
  }
  DWORD last_error = 0;
  const HRESULT result = manager->DisableVpn(&last_error);
  if (FAILED(result)) {
    VLOG(1) << "Failure calling DisableVpn. Result: "
            << kit::SystemErrorText(result) << " GetLastError: " << last_error;
  }
  return SUCCEEDED(result);
}

}  // namespace vpn
