#ifndef VPN_COMMON_VPN_SERVICE_STORAGE_WIN_H_
#define VPN_COMMON_VPN_SERVICE_STORAGE_WIN_H_

// The VPN programs' persistent state: one registry key per channel under both
// HKEY_LOCAL_MACHINE (the tunnel service's values) and HKEY_CURRENT_USER (the
// browser's and the tray's), with the connection state and its names.

#include <windows.h>

#include <optional>
#include <ostream>
#include <string>

#include "kit/path_name.h"
#include "kit/win/registry_key.h"
#include "kit/win/service_control_manager.h"

namespace vpn {

// The numbers are stored in the registry and shared with the browser.
enum class ConnectionState {
  CONNECTED = 0,
  DISCONNECTED = 1,
  CONNECTING = 2,
  DISCONNECTING = 3,
  CONNECT_NOT_ALLOWED = 4,
  CONNECT_FAILED = 5,
};

// "Software\OrvaneSoftware\Vpn\" and the channel's WireGuard service name.
std::wstring GetVpnStorageKeyPath();

// Creates or opens the storage key under `root` in the native view; none when
// that fails. Every reader and writer below opens it afresh this way, so a
// read may leave an empty key behind.
std::optional<kit::RegistryKey> OpenVpnStorageKey(HKEY root, REGSAM access);

// Machine: the configuration the last tunnel was installed with; none when
// missing, not a string or empty.
std::optional<kit::PathName> GetLastUsedConfigPath();
bool SaveLastUsedConfigPath(const kit::PathName& path);

// User booleans: true exactly when the value reads as the number 1, and also
// when it does not read as a number at all (missing included).
bool IsTrayIconEnabled();
bool IsWireGuardActive();
bool IsLanTrafficAllowed();
void SetTrayIconEnabled(bool enabled);

// User: the stored number unchanged, whatever its value; none when it does
// not read as a number.
std::optional<int> ReadConnectionState();
void WriteConnectionState(ConnectionState state);

// Machine: counts tunnel launches from 0; a reset deletes the value.
void IncrementTunnelLaunchesCounter();
void ResetTunnelLaunchesCounter();

// True while the channel's tunnel service is START_PENDING or RUNNING. The
// first form asks the system.
bool IsWireguardTunnelServiceRunning();
bool IsWireguardTunnelServiceRunning(kit::ServiceControlManager& scm);

// The enumerator's name, or "Unknown ConnectionState value: <n>".
std::string ConnectionStateToString(ConnectionState state);
std::ostream& operator<<(std::ostream& out, ConnectionState state);

}  // namespace vpn

#endif  // VPN_COMMON_VPN_SERVICE_STORAGE_WIN_H_
