#include "vpn/tunnelkeep/service/wireguard_manager_win.h"

#include <oleauto.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kit/encoding/base64.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/wireguard_config.h"
#include "vpn/common/wireguard_validation.h"

namespace vpn {
namespace {

// A BSTR's text by its length word, so that a null string reads as empty and
// the text never ends early at an embedded NUL.
std::wstring_view ReadBstr(BSTR text) {
  return std::wstring_view(text, ::SysStringLen(text));
}

bool IsEmptyString(BSTR text) { return text && ::SysStringLen(text) == 0; }

// The field as UTF-8; none, after a line naming the field, for text that is
// not UTF-16 (a lone surrogate).
std::optional<std::string> ReadUtf8(BSTR text, const char* field_name) {
  std::string utf8;
  if (!kit::WideToUTF8Strict(ReadBstr(text), &utf8)) {
    VLOG(1) << "failed WideToUTF8 for " << field_name;
    return std::nullopt;
  }
  return utf8;
}

// The field as UTF-8 as `validate` gives it back; none when it is not UTF-16
// or `validate` refuses it (each says why in its own line).
template <typename Validate>
std::optional<std::string> ReadChecked(BSTR text, const char* field_name,
                                       Validate validate) {
  const std::optional<std::string> utf8 = ReadUtf8(text, field_name);
  if (!utf8) return std::nullopt;
  return validate(*utf8);
}

// The form LaunchWireguardService takes a configuration in.
std::wstring ToTransferForm(std::string_view config) {
  return kit::UTF8ToWide(kit::Base64Encode(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t*>(config.data()), config.size())));
}

}  // namespace

OrvaneWireguardManager::OrvaneWireguardManager(ComServerModule& module,
                                               TunnelServiceOperations& tunnel)
    : module_(module), tunnel_(tunnel) {
  module_.AddReference();
}

OrvaneWireguardManager::~OrvaneWireguardManager() {
  module_.ReleaseReference();
}

HRESULT OrvaneWireguardManager::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == kWireguardManagerIid ||
      iid == kWireguardManager2Iid) {
    *object = static_cast<IOrvaneVpnWireguardManager2*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG OrvaneWireguardManager::AddRef() { return ++references_; }

ULONG OrvaneWireguardManager::Release() {
  const ULONG references = --references_;
  if (references == 0) delete this;
  return references;
}

HRESULT OrvaneWireguardManager::EnableVpn(BSTR public_key, BSTR private_key,
                                          BSTR address, BSTR endpoint,
                                          DWORD* last_error) {
  IOrvaneVpnWireguardManager2* const self = this;
  return self->EnableVpn2(public_key, private_key, address, endpoint,
                          /*allow_lan_traffic=*/1, last_error);
}

HRESULT OrvaneWireguardManager::DisableVpn(DWORD* last_error) {
  if (!last_error) return E_POINTER;
  if (tunnel_.RemoveExistingWireguardService()) return S_OK;
  *last_error = ::GetLastError();
  return E_FAIL;
}

HRESULT OrvaneWireguardManager::EnableVpn2(BSTR public_key, BSTR private_key,
                                           BSTR address, BSTR endpoint,
                                           LONG allow_lan_traffic,
                                           DWORD* last_error) {
  if (!last_error) return E_POINTER;
  const bool allow_lan = allow_lan_traffic != 0;

  // The browser reconnects with four empty strings: the last configuration,
  // made to match the LAN setting, or the stored file when it already does.
  const BSTR fields[] = {public_key, private_key, address, endpoint};
  if (std::ranges::all_of(fields, &IsEmptyString)) {
    const std::optional<std::string> rewritten =
        tunnel_.GetLastUsedConfigWithLanSetting(allow_lan);
    return Launch(rewritten ? ToTransferForm(*rewritten) : std::wstring(),
                  last_error);
  }

  const std::optional<std::string> server_public_key = ReadChecked(
      public_key, "public_key",
      [](std::string_view text) { return ValidateKey(text, "public_key"); });
  if (!server_public_key) return E_INVALIDARG;
  const std::optional<std::string> client_private_key = ReadChecked(
      private_key, "private_key",
      [](std::string_view text) { return ValidateKey(text, "private_key"); });
  if (!client_private_key) return E_INVALIDARG;
  const std::optional<std::string> mapped_address =
      ReadChecked(address, "address", &ValidateAddress);
  if (!mapped_address) return E_INVALIDARG;
  const std::optional<std::string> endpoint_host =
      ReadChecked(endpoint, "endpoint", &ValidateEndpoint);
  if (!endpoint_host) return E_INVALIDARG;

  const std::optional<std::string> config =
      CreateWireguardConfig(*client_private_key, *server_public_key,
                            *endpoint_host, *mapped_address, allow_lan);
  if (!config) {
    VLOG(1) << "EnableVpn2"
            << " : failed to get correct credentials";
    return E_INVALIDARG;
  }
  return Launch(ToTransferForm(*config), last_error);
}

HRESULT OrvaneWireguardManager::Launch(std::wstring_view config,
                                       DWORD* last_error) {
  if (tunnel_.LaunchWireguardService(config)) return S_OK;
  *last_error = ::GetLastError();
  return E_FAIL;
}

}  // namespace vpn
