#include "installer/setup/msi/properties_child_win.h"

#include "installer/setup/msi/installer_properties_win.h"
#include "installer/setup/msi/msi_mutex_calls_win.h"
#include "kit/crash/crash_reporting_win.h"
#include "kit/logging.h"

namespace installer {
namespace {

// Time for Windows Installer to finish when its end cannot be waited for.
constexpr DWORD kGraceMilliseconds = 10000;

}  // namespace

void SignalAndCloseEvent(kit::OwnedHandle* event) {
  if (!event->is_valid()) return;
  if (!::SetEvent(event->get()) && ::GetLastError() != ERROR_INVALID_HANDLE) {
    PLOG(ERROR) << "Failed to signal the installer properties startup event";
    kit::DumpWithoutCrashing();
  }
  event->reset();
}

LONG OverwriteInstallerPropertiesChild(kit::OwnedHandle startup_event,
                                       const std::wstring& product_code,
                                       const std::wstring& display_version,
                                       uint32_t estimated_size) {
  MsiMutexCalls& calls = GetMsiMutexCalls();
  const kit::OwnedHandle mutex = calls.OpenMutex(kMsiExecuteMutex);
  if (!mutex.is_valid()) {
    PLOG(ERROR) << "Overwriting installer properties immediately after "
                   "failing to open the MSI mutex";
    SignalAndCloseEvent(&startup_event);
    return OverwriteMsiInstallerProperties(product_code, display_version,
                                           estimated_size);
  }
  VLOG(1) << "Blocking to acquire MSI mutex.";
  const bool raised = calls.SetPriorityClass(REALTIME_PRIORITY_CLASS);
  SignalAndCloseEvent(&startup_event);
  const DWORD wait = calls.WaitForMutex(mutex.get());
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
    PLOG(ERROR) << "Overwriting installer properties in 10s after failing to "
                   "wait for the MSI mutex";
    calls.Sleep(kGraceMilliseconds);
    const LONG result = OverwriteMsiInstallerProperties(
        product_code, display_version, estimated_size);
    if (raised) calls.SetPriorityClass(NORMAL_PRIORITY_CLASS);
    return result;
  }
  VLOG(1) << "Acquired MSI mutex; overwriting installer properties.";
  const LONG result = OverwriteMsiInstallerProperties(
      product_code, display_version, estimated_size);
  // Back to normal before the release, so the real-time class never
  // competes with the Windows Installer run that takes the mutex next.
  if (raised) calls.SetPriorityClass(NORMAL_PRIORITY_CLASS);
  calls.ReleaseMutex(mutex.get());
  return result;
}

}  // namespace installer
