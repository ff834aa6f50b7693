#include "installer/setup/vpn_services/service_stop_win.h"

#include <windows.h>

#include "kit/logging.h"

namespace installer {
namespace {

constexpr int kStopPolls = 30;
constexpr DWORD kStopPollIntervalMs = 100;

}  // namespace

bool StopServiceIfRunning(kit::ServiceControlManager& scm,
                          const std::wstring& name) {
  kit::ServiceHandle manager(&scm, scm.OpenManager(SC_MANAGER_CONNECT));
  if (!manager.is_valid()) return false;
  kit::ServiceHandle service(
      &scm, scm.OpenExisting(manager.get(), name.c_str(),
                             SERVICE_STOP | SERVICE_QUERY_STATUS));
  if (!service.is_valid()) {
    return ::GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST;
  }
  bool asked = false;
  for (int poll = 0;; ++poll) {
    SERVICE_STATUS_PROCESS status = {};
    if (!scm.QueryStatus(service.get(), &status)) return false;
    if (status.dwCurrentState == SERVICE_STOPPED) return true;
    if (!asked && status.dwCurrentState != SERVICE_STOP_PENDING) {
      SERVICE_STATUS control_status = {};
      if (scm.Control(service.get(), SERVICE_CONTROL_STOP, &control_status)) {
        asked = true;
        continue;
      }
      const DWORD error = ::GetLastError();
      // A service still starting takes the request at a later poll.
      if (error != ERROR_SERVICE_CANNOT_ACCEPT_CTRL &&
          error != ERROR_SERVICE_NOT_ACTIVE) {
        VLOG(1) << "Cannot stop " << name << ", error: " << error;
        return false;
      }
    }
    if (poll == kStopPolls) {
      LOG(WARNING) << "The service " << name << " did not stop";
      return false;
    }
    ::Sleep(kStopPollIntervalMs);
  }
}

}  // namespace installer
