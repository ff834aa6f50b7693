#ifndef VPN_COMMON_WINDOWS_SERVICE_UTILS_WIN_H_
#define VPN_COMMON_WINDOWS_SERVICE_UTILS_WIN_H_

// Small Windows service helpers shared by the VPN programs and the installer:
// the state query, the running test, the standard failure actions and the
// last Win32 error as an HRESULT.

#include <windows.h>

#include <optional>
#include <string>

#include "kit/win/service_control_manager.h"

namespace vpn {

// GetLastError as an HRESULT: no error gives E_FAIL, a value that already is
// a failure HRESULT stays as it is, any other becomes 0x8007 over its low 16
// bits (a failure even when those bits are zero).
HRESULT HResultFromLastError();

// The SERVICE_* current state of the service named `service_name`, or none
// when the manager, the service or its status cannot be reached. The first
// form asks the system.
std::optional<DWORD> GetWindowsServiceStatus(const std::wstring& service_name);
std::optional<DWORD> GetWindowsServiceStatus(kit::ServiceControlManager& scm,
                                             const std::wstring& service_name);

// True when the service's state is SERVICE_RUNNING.
bool IsWindowsServiceRunning(const std::wstring& service_name);
bool IsWindowsServiceRunning(kit::ServiceControlManager& scm,
                             const std::wstring& service_name);

// Makes a crashed service restart at once, twice, and then stay down; the
// failure count never resets. `service` needs SERVICE_CHANGE_CONFIG and
// SERVICE_START. Returns whether the manager took the setting.
bool SetServiceFailActions(kit::ServiceControlManager& scm, SC_HANDLE service);

}  // namespace vpn

#endif  // VPN_COMMON_WINDOWS_SERVICE_UTILS_WIN_H_
