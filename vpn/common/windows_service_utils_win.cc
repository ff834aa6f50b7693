#include "vpn/common/windows_service_utils_win.h"

#include <cstdint>
#include <iterator>
#include <memory>

#include "kit/logging.h"

namespace vpn {

HRESULT HResultFromLastError() {
  const DWORD error = ::GetLastError();
  if (error == ERROR_SUCCESS) return E_FAIL;
  if (static_cast<int32_t>(error) < 0) return static_cast<HRESULT>(error);
  // Not HRESULT_FROM_WIN32: it passes a zero code through as 0, so an error
  // whose low half is zero would read as success.
  return static_cast<HRESULT>(0x80070000u | (error & 0xFFFFu));
}

std::optional<DWORD> GetWindowsServiceStatus(const std::wstring& service_name) {
  return GetWindowsServiceStatus(*kit::CreateSystemServiceControlManager(),
                                 service_name);
}

std::optional<DWORD> GetWindowsServiceStatus(kit::ServiceControlManager& scm,
                                             const std::wstring& service_name) {
  kit::ServiceHandle manager(&scm, scm.OpenManager(SC_MANAGER_CONNECT));
  if (!manager.is_valid()) {
    VLOG(1) << "::OpenSCManager failed. service_name: " << service_name
            << ", error: " << std::hex
            << static_cast<uint32_t>(HResultFromLastError());
    return std::nullopt;
  }
  kit::ServiceHandle service(
      &scm, scm.OpenExisting(manager.get(), service_name.c_str(),
                             SERVICE_QUERY_STATUS));
  if (!service.is_valid()) return std::nullopt;
  SERVICE_STATUS_PROCESS status = {};
  if (!scm.QueryStatus(service.get(), &status)) return std::nullopt;
  return status.dwCurrentState;
}

bool IsWindowsServiceRunning(const std::wstring& service_name) {
  return IsWindowsServiceRunning(*kit::CreateSystemServiceControlManager(),
                                 service_name);
}

bool IsWindowsServiceRunning(kit::ServiceControlManager& scm,
                             const std::wstring& service_name) {
  return GetWindowsServiceStatus(scm, service_name) == SERVICE_RUNNING;
}

bool SetServiceFailActions(kit::ServiceControlManager& scm, SC_HANDLE service) {
  SC_ACTION actions[] = {
      {SC_ACTION_RESTART, 1},
      {SC_ACTION_RESTART, 1},
      {SC_ACTION_NONE, 1},
  };
  SERVICE_FAILURE_ACTIONSW record = {};
  record.dwResetPeriod = 0;
  record.cActions = static_cast<DWORD>(std::size(actions));
  record.lpsaActions = actions;
  return scm.SetFailureActions(service, record);
}

}  // namespace vpn
