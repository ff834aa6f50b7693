#ifndef INSTALLER_SETUP_RENAME_DELETE_OLD_VERSIONS_RETRY_WIN_H_
#define INSTALLER_SETUP_RENAME_DELETE_OLD_VERSIONS_RETRY_WIN_H_

// The background run that deletes what updates left behind, patiently and
// with low priority, giving way at once to any other setup that wants the
// install directory.

#include <chrono>

#include "installer/util/operations/install_status.h"
#include "kit/path_name.h"

namespace installer {

class InterruptSource;

// How long the run waits before its first attempt and between attempts.
struct DeleteOldVersionsDelays {
  // Lets the setup that started the run, and the browser it may have
  // started, settle first.
  std::chrono::milliseconds first_wait = std::chrono::seconds(15);
  std::chrono::milliseconds retry_wait = std::chrono::minutes(5);
};

// Deletes the old versions in `target_dir` in up to three attempts, each in
// the thread's background processing mode, after the waits of `delays`.
// kDeleteOldVersionsDone once an attempt succeeds, kDeleteOldVersionsGaveUp
// after the third failure, and kDeleteOldVersionsInterrupted as soon as
// another setup asks the holder of the install directory's singleton
// (`interrupts`) to stop during a wait. A `target_dir` that is not absolute
// is given up at once.
InstallStatus DeleteOldVersionsWithRetry(
    const kit::PathName& target_dir, const InterruptSource& interrupts,
    const DeleteOldVersionsDelays& delays = {});

}  // namespace installer

#endif  // INSTALLER_SETUP_RENAME_DELETE_OLD_VERSIONS_RETRY_WIN_H_
