#include "vpn/common/tunnel_service_removal_win.h"

#include <cstdint>
#include <string>
#include <utility>

#include "kit/logging.h"
#include "kit/win/last_error.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/windows_service_utils_win.h"

namespace vpn {
namespace {

// The stop poll's bound: 20 steps of 100 ms, 2 seconds in all.
constexpr int kStopPolls = 20;
constexpr DWORD kStopPollIntervalMs = 100;

std::mutex& TunnelServiceMutex() {
  static std::mutex* mutex = new std::mutex();
  return *mutex;
}

std::function<void(DWORD)>& StopPollSleep() {
  static auto* sleep = new std::function<void(DWORD)>(&::Sleep);
  return *sleep;
}

// How the stop of a service that is not STOPPED ended.
struct StopOutcome {
  // ERROR_SUCCESS once the service is STOPPED, else why it is not known to be.
  DWORD error = ERROR_SUCCESS;
  // A stop request failed for a reason other than the service's state.
  bool request_failed = false;
  // A stop request was taken.
  bool accepted = false;
};

// Asks the service to stop until it takes the request, and polls its state
// until it is STOPPED, within the poll's bound. A service still starting (or
// already stopping) refuses the request with ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
// one that stopped meanwhile, with ERROR_SERVICE_NOT_ACTIVE: the poll shows
// both.
StopOutcome StopWithinPoll(kit::ServiceControlManager& scm, SC_HANDLE service) {
  StopOutcome outcome;
  for (int sleeps = 0;; ++sleeps) {
    if (!outcome.accepted) {
      SERVICE_STATUS control_status = {};
      if (scm.Control(service, SERVICE_CONTROL_STOP, &control_status)) {
        outcome.accepted = true;
      } else if (const DWORD error = ::GetLastError();
                 error != ERROR_SERVICE_CANNOT_ACCEPT_CTRL &&
                 error != ERROR_SERVICE_NOT_ACTIVE) {
        VLOG(1) << "ControlService failed to send stop signal";
        outcome.error = error;
        outcome.request_failed = true;
        return outcome;
      }
    }
    SERVICE_STATUS_PROCESS status = {};
    if (!scm.QueryStatus(service, &status)) {
      outcome.error = ::GetLastError();
      VLOG(1) << "QueryServiceStatus failed error=0x" << std::hex
              << outcome.error;
      return outcome;
    }
    const DWORD state = status.dwCurrentState;
    if (state == SERVICE_STOPPED) return outcome;
    if (state != SERVICE_START_PENDING && state != SERVICE_STOP_PENDING &&
        state != SERVICE_RUNNING) {
      VLOG(1) << "Cannot stop service state=" << state;
      outcome.error = ERROR_SERVICE_REQUEST_TIMEOUT;
      return outcome;
    }
    if (sleeps == kStopPolls) {
      outcome.error = ERROR_SERVICE_REQUEST_TIMEOUT;
      return outcome;
    }
    StopPollSleep()(kStopPollIntervalMs);
  }
}

}  // namespace

ScopedTunnelServiceLock::ScopedTunnelServiceLock()
    : lock_(TunnelServiceMutex()) {}

ScopedTunnelServiceLock::~ScopedTunnelServiceLock() = default;

bool RemoveExistingWireguardService(const ScopedTunnelServiceLock& /*lock*/,
                                    kit::ServiceControlManager& scm,
                                    WireGuardCommandSender sender) {
  const std::wstring name = GetWireguardTunnelServiceName();
  kit::ServiceHandle manager(&scm, scm.OpenManager(SC_MANAGER_ALL_ACCESS));
  if (!manager.is_valid()) {
    VLOG(1) << "::OpenSCManager failed. service_name: " << name
            << ", error: " << std::hex
            << static_cast<uint32_t>(HResultFromLastError());
    return false;
  }
  kit::ServiceHandle service(
      &scm, scm.OpenExisting(manager.get(), name.c_str(), SERVICE_ALL_ACCESS));
  if (!service.is_valid()) {
    // Nothing to remove; any other reason may hide a running tunnel.
    if (::GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST) return true;
    VLOG(1) << "::OpenService failed. service_name: " << name
            << ", error: " << std::hex
            << static_cast<uint32_t>(HResultFromLastError());
    return false;
  }

  DWORD stop_error = ERROR_SUCCESS;
  SERVICE_STATUS_PROCESS status = {};
  if (scm.QueryStatus(service.get(), &status)) {
    VLOG(1) << "status: " << status.dwCurrentState;
    if (status.dwCurrentState != SERVICE_STOPPED) {
      const StopOutcome stop = StopWithinPoll(scm, service.get());
      if (stop.request_failed) return kit::FailWithLastError(stop.error);
      stop_error = stop.error;
      if (stop_error != ERROR_SUCCESS) {
        VLOG(1) << "Stopping service timed out";
      }
      if (stop.accepted) {
        RunWireGuardCommandForUsers("notify-disconnected", sender);
      }
    }
  }

  // Deleted even when it did not stop: it goes once it does, and never
  // starts again at boot.
  if (!scm.Delete(service.get())) {
    const DWORD delete_error = ::GetLastError();
    if (delete_error != ERROR_SERVICE_MARKED_FOR_DELETE) {
      VLOG(1) << "DeleteService failed, error: "
              << kit::SystemErrorCodeToString(delete_error);
      return kit::FailWithLastError(stop_error != ERROR_SUCCESS ? stop_error
                                                                : delete_error);
    }
  }
  return stop_error == ERROR_SUCCESS || kit::FailWithLastError(stop_error);
}

ScopedStopPollSleepOverride::ScopedStopPollSleepOverride(
    std::function<void(DWORD milliseconds)> sleep)
    : previous_(std::exchange(StopPollSleep(), std::move(sleep))) {}

ScopedStopPollSleepOverride::~ScopedStopPollSleepOverride() {
  StopPollSleep() = std::move(previous_);
}

}  // namespace vpn
