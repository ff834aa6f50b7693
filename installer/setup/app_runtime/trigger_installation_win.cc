#include "installer/setup/app_runtime/trigger_installation_win.h"

#include <windows.h>

#include <chrono>
#include <memory>

#include "installer/setup/app_runtime/app_runtime_names.h"
#include "installer/setup/app_runtime/win_app_runtime_install_handler_win.h"
#include "kit/histograms.h"
#include "kit/logging.h"
#include "kit/system_error.h"
#include "kit/task/waitable_event_win.h"
#include "kit/win/owned_handle.h"
#include "kit/win/windows_version.h"

namespace installer {
namespace {

// The Store confirms a started install within a few seconds; a run that
// waited longer would only delay the installer's exit.
constexpr std::chrono::seconds kStoreAnswerWait(10);

// For "TimingMs": 1 ms to 10 s in 50 exponential buckets.
constexpr int32_t kTimingMinimum = 1;
constexpr int32_t kTimingMaximum = 10000;
constexpr size_t kTimingBuckets = 50;

// Records `result` as the step's outcome; true when it succeeded.
bool Succeeded(const char* histogram, HRESULT result) {
  kit::RecordSparseHistogram(histogram, result);
  return SUCCEEDED(result);
}

}  // namespace

void TriggerInstallation(AppRuntimeInstaller& installer, bool system_level,
                         const kit::PathName& version_dir,
                         kit::TimeDelta wait) {
  if (kit::GetWindowsVersion() < kit::WindowsVersion::kWin11_24H2) return;

  std::unique_ptr<AppInstallManager> manager;
  HRESULT result = installer.ActivateManager(&manager);
  if (!Succeeded(kActivateManagerResultHistogram, result)) {
    LOG(ERROR) << "Failed to activate IAppInstallManager instance. Error: "
               << kit::SystemErrorText(result);
    return;
  }
  std::unique_ptr<AppInstallOptions> options;
  result = installer.ActivateOptions(&options);
  if (!Succeeded(kActivateOptionsResultHistogram, result)) {
    LOG(ERROR) << "Failed to activate IAppInstallOptions instance. Error: "
               << kit::SystemErrorText(result);
    return;
  }
  // Every Windows that passed the version check has IAppInstallOptions2; a
  // failure would only leave the runtime to the installing user.
  if (system_level) {
    result = options->SetInstallForAllUsers();
    if (FAILED(result)) {
      LOG(ERROR) << "Failed to set install for all users. Error: "
                 << kit::SystemErrorText(result);
    }
  }
  std::unique_ptr<AppInstallOperation> operation;
  result =
      manager->StartProductInstall(kAppRuntimeProductId, *options, &operation);
  if (!Succeeded(kStartInstallResultHistogram, result)) {
    LOG(ERROR) << "Failed to start Windows App Runtime installation. Error: "
               << kit::SystemErrorText(result);
    return;
  }

  kit::WaitableEvent started;
  HANDLE duplicate = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), started.handle(),
                         ::GetCurrentProcess(), &duplicate, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
    kit::RecordSparseHistogram(kWaitForStartInstallResultHistogram,
                               HRESULT_FROM_WIN32(::GetLastError()));
    PLOG(ERROR) << "Failed to duplicate the handle.";
    return;
  }
  auto* handler = new WinAppRuntimeInstallHandler(
      installer, system_level, version_dir, kit::OwnedHandle(duplicate));
  result = operation->PutCompleted(
      static_cast<app_install_abi::AppInstallCompletedHandler*>(handler));
  // From here on only the Store's references keep the handler.
  handler->Release();
  if (FAILED(result)) {
    kit::RecordSparseHistogram(kWaitForStartInstallResultHistogram, result);
    LOG(ERROR) << "Failed to post the completed handler. Error: "
               << kit::SystemErrorText(result);
    return;
  }

  const auto start = std::chrono::steady_clock::now();
  const bool answered = started.TimedWait(wait);
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  kit::RecordCountsHistogram(kWaitForStartInstallTimingHistogram,
                             static_cast<int32_t>(waited.count()),
                             kTimingMinimum, kTimingMaximum, kTimingBuckets);
  if (!answered) {
    kit::RecordSparseHistogram(kWaitForStartInstallResultHistogram,
                               HRESULT_FROM_WIN32(WAIT_TIMEOUT));
    LOG(ERROR) << "Timed out when waiting for the completed handler.";
  }
}

void TriggerInstallation(bool system_level, const kit::PathName& version_dir) {
  TriggerInstallation(GetSystemAppRuntimeInstaller(), system_level, version_dir,
                      kStoreAnswerWait);
}

}  // namespace installer
