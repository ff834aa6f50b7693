#include "installer/setup/rename/delete_old_versions_retry_win.h"

#include <windows.h>

#include "installer/setup/install_run/process_priority_win.h"
#include "installer/setup/state/setup_singleton_win.h"
#include "installer/util/versions/delete_old_versions_win.h"
#include "kit/logging.h"

namespace installer {
namespace {

// Files still held by a browser that is shutting down, or by a scanner
// looking at them, are usually free a few minutes later; after three tries
// the next update's run takes over.
constexpr int kAttempts = 3;

constexpr char kInterrupted[] =
    "Exiting --delete-old-versions process because another process tries to "
    "acquire the SetupSingleton.";

// Low priority for disk and processor while it lives, so that the deletion
// never slows the browser the user has just started. A system that refuses
// the mode (it needs no rights, but not every one has it) still gets the
// deletion at normal priority.
class ScopedBackgroundMode {
 public:
  ScopedBackgroundMode()
      : entered_(GetProcessPriority().BeginThreadBackgroundMode()) {
    if (!entered_) VPLOG(1) << "Failed to enter background processing mode";
  }
  ScopedBackgroundMode(const ScopedBackgroundMode&) = delete;
  ScopedBackgroundMode& operator=(const ScopedBackgroundMode&) = delete;
  ~ScopedBackgroundMode() {
    if (entered_) GetProcessPriority().EndThreadBackgroundMode();
  }

 private:
  const bool entered_;
};

bool AttemptInBackground(const kit::PathName& target_dir) {
  const ScopedBackgroundMode background;
  return DeleteOldVersions(target_dir);
}

}  // namespace

InstallStatus DeleteOldVersionsWithRetry(
    const kit::PathName& target_dir, const InterruptSource& interrupts,
    const DeleteOldVersionsDelays& delays) {
  // Without one (no folder to install in could be found) the version
  // directories would be looked for in the current directory.
  if (!target_dir.IsAbsolute()) {
    LOG(ERROR) << "No install directory to delete old versions from.";
    return kDeleteOldVersionsGaveUp;
  }
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (interrupts.WaitForInterrupt(attempt == 0 ? delays.first_wait
                                                 : delays.retry_wait)) {
      VLOG(1) << kInterrupted;
      return kDeleteOldVersionsInterrupted;
    }
    if (AttemptInBackground(target_dir)) {
      VLOG(1) << "Successfully deleted all old files from "
                 "--delete-old-versions process.";
      return kDeleteOldVersionsDone;
    }
    if (attempt == 0) {
      VLOG(1) << "Failed to delete all old files from --delete-old-versions "
                 "process. Will retry every five minutes.";
    }
  }
  VLOG(1) << "Exiting --delete-old-versions process after retrying too many "
             "times to delete all old files.";
  return kDeleteOldVersionsGaveUp;
}

}  // namespace installer
