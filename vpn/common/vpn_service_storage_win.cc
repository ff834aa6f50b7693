#include "vpn/common/vpn_service_storage_win.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "absl/strings/str_format.h"
#include "kit/logging.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/windows_service_utils_win.h"

namespace vpn {
namespace {

constexpr wchar_t kStorageKeyBase[] = L"Software\\OrvaneSoftware\\Vpn\\";
constexpr wchar_t kConfigPath[] = L"ConfigPath";
constexpr wchar_t kTunnelLaunchesCounter[] = L"tunnel_launches_counter";
constexpr wchar_t kEnableTrayIcon[] = L"EnableTrayIcon";
constexpr wchar_t kWireGuardActive[] = L"WireGuardActive";
constexpr wchar_t kAllowLanTraffic[] = L"AllowLanTraffic";
constexpr wchar_t kConnectionState[] = L"ConnectionState";

// A number is a REG_DWORD, or the same four bytes stored as REG_BINARY: the
// user values are also written by the browser, which is not bound to one
// type.
std::optional<DWORD> ReadNumber(const kit::RegistryKey& key,
                                const wchar_t* name) {
  std::vector<uint8_t> data;
  DWORD type = REG_NONE;
  if (key.ReadBinaryValue(name, &data, &type) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  if ((type != REG_DWORD && type != REG_BINARY) || data.size() != 4) {
    return std::nullopt;
  }
  DWORD number;
  std::memcpy(&number, data.data(), sizeof(number));
  return number;
}

// An unreadable flag keeps the feature on: the browser writes every flag it
// has an opinion on.
bool ReadUserFlag(const wchar_t* name) {
  std::optional<kit::RegistryKey> key =
      OpenVpnStorageKey(HKEY_CURRENT_USER, KEY_QUERY_VALUE);
  if (!key) return true;
  return ReadNumber(*key, name).value_or(1) == 1;
}

void WriteUserNumber(const wchar_t* name, DWORD number) {
  std::optional<kit::RegistryKey> key =
      OpenVpnStorageKey(HKEY_CURRENT_USER, KEY_SET_VALUE);
  if (!key) return;
  if (key->WriteDwordValue(name, number) != ERROR_SUCCESS) {
    VLOG(1) << "False to write registry value";
  }
}

}  // namespace

std::wstring GetVpnStorageKeyPath() {
  return kStorageKeyBase + GetWireguardServiceName();
}

std::optional<kit::RegistryKey> OpenVpnStorageKey(HKEY root, REGSAM access) {
  kit::RegistryKey key;
  if (key.Create(root, GetVpnStorageKeyPath(), access | KEY_WOW64_64KEY) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return key;
}

std::optional<kit::PathName> GetLastUsedConfigPath() {
  // Only opened: setup reads this while it removes the storage, and a read
  // must not leave a key behind.
  kit::RegistryKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, GetVpnStorageKeyPath(),
               KEY_QUERY_VALUE | KEY_WOW64_64KEY) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring path;
  if (key.ReadValue(kConfigPath, &path) != ERROR_SUCCESS || path.empty()) {
    return std::nullopt;
  }
  return kit::PathName(path);
}

bool SaveLastUsedConfigPath(const kit::PathName& path) {
  std::optional<kit::RegistryKey> key =
      OpenVpnStorageKey(HKEY_LOCAL_MACHINE, KEY_SET_VALUE);
  return key && key->WriteValue(kConfigPath, path.value()) == ERROR_SUCCESS;
}

bool IsTrayIconEnabled() { return ReadUserFlag(kEnableTrayIcon); }

bool IsWireGuardActive() { return ReadUserFlag(kWireGuardActive); }

bool IsLanTrafficAllowed() { return ReadUserFlag(kAllowLanTraffic); }

void SetTrayIconEnabled(bool enabled) {
  WriteUserNumber(kEnableTrayIcon, enabled ? 1 : 0);
}

std::optional<int> ReadConnectionState() {
  std::optional<kit::RegistryKey> key =
      OpenVpnStorageKey(HKEY_CURRENT_USER, KEY_QUERY_VALUE);
  if (!key) return std::nullopt;
  const std::optional<DWORD> state = ReadNumber(*key, kConnectionState);
  if (!state) return std::nullopt;
  return static_cast<int>(*state);
}

void WriteConnectionState(ConnectionState state) {
  WriteUserNumber(kConnectionState, static_cast<DWORD>(state));
}

void IncrementTunnelLaunchesCounter() {
  std::optional<kit::RegistryKey> key =
      OpenVpnStorageKey(HKEY_LOCAL_MACHINE, KEY_ALL_ACCESS);
  if (!key) {
    VLOG(1) << "Failed to open wireguard service storage";
    return;
  }
  const DWORD count = ReadNumber(*key, kTunnelLaunchesCounter).value_or(0);
  key->WriteDwordValue(kTunnelLaunchesCounter, count + 1);
}

void ResetTunnelLaunchesCounter() {
  std::optional<kit::RegistryKey> key =
      OpenVpnStorageKey(HKEY_LOCAL_MACHINE, KEY_ALL_ACCESS);
  if (!key) {
    VLOG(1) << "Failed to open vpn service storage";
    return;
  }
  key->DeleteValue(kTunnelLaunchesCounter);
}

bool IsWireguardTunnelServiceRunning() {
  return IsWireguardTunnelServiceRunning(
      *kit::CreateSystemServiceControlManager());
}

bool IsWireguardTunnelServiceRunning(kit::ServiceControlManager& scm) {
  const std::optional<DWORD> state =
      GetWindowsServiceStatus(scm, GetWireguardTunnelServiceName());
  return state == SERVICE_START_PENDING || state == SERVICE_RUNNING;
}

std::string ConnectionStateToString(ConnectionState state) {
  switch (state) {
    case ConnectionState::CONNECTED:
      return "CONNECTED";
    case ConnectionState::DISCONNECTED:
      return "DISCONNECTED";
    case ConnectionState::CONNECTING:
      return "CONNECTING";
    case ConnectionState::DISCONNECTING:
      return "DISCONNECTING";
    case ConnectionState::CONNECT_NOT_ALLOWED:
      return "CONNECT_NOT_ALLOWED";
    case ConnectionState::CONNECT_FAILED:
      return "CONNECT_FAILED";
  }
  return absl::StrFormat("Unknown ConnectionState value: %i",
                         static_cast<int>(state));
}

std::ostream& operator<<(std::ostream& out, ConnectionState state) {
  return out << ConnectionStateToString(state);
}

}  // namespace vpn
