#ifndef INSTALLER_UTIL_OPERATIONS_INSTALL_STATUS_H_
#define INSTALLER_UTIL_OPERATIONS_INSTALL_STATUS_H_

// Every outcome of a setup run and the one rule that turns a status into
// success for the outside updater and into setup's exit code. The number
// becomes the exit code (success statuses exit with 0) and the
// "InstallerError" the outside updater reads, so a value, once shipped, never
// changes meaning.

#include <cstdint>

namespace installer {

// Numbers missing here are not used.
enum InstallStatus : int32_t {
  kFirstInstallDone = 0,
  // The same version again; also the success of "on-os-upgrade",
  // "configure-user-settings" and the system-tracing switches.
  kInstallRepaired = 1,
  // Also the success of "update-setup-exe".
  kVersionUpdated = 2,
  kSystemLevelExists = 3,
  kHigherVersionPresent = 4,
  kInstallFailed = 7,
  kSetupPatchFailed = 8,
  kOsNotSupported = 9,
  // COM did not start, or the install directory is unknown.
  kOsError = 10,
  kTempDirFailed = 11,
  kUncompressFailed = 12,
  kInvalidArchive = 13,
  kInsufficientRights = 14,
  kNotInstalled = 15,
  kUninstallDone = 19,
  kUninstallFailed = 20,
  kUninstallCancelled = 21,
  // What a status is until a step sets it.
  kUnknownStatus = 22,
  kRenameDone = 23,
  kRenameFailed = 24,
  kEulaRejected = 25,
  kEulaAcceptedNoOptIn = 26,
  kEulaAcceptedOptIn = 27,
  // The new program waits as `kNewBrowserExe` for the running one to exit;
  // also the success of "register-tresk-browser".
  kInUseUpdated = 30,
  kSameVersionRunning = 31,
  kModeNotSupported = 33,
  kPatchFailed = 42,
  kInvalidStateForOption = 47,
  kPatchBaseMissing = 50,
  kInvalidOption = 53,
  kCpuNotSupported = 54,
  kAutoUpdatesReenabled = 55,
  kAutoUpdatesReenableFailed = 56,
  kFinalUnpackFailed = 57,
  kInUseDowngraded = 58,
  kVersionDowngraded = 59,
  kSetupBusy = 60,
  kDeleteOldVersionsInterrupted = 61,
  kDeleteOldVersionsDone = 62,
  kDeleteOldVersionsGaveUp = 63,
  kDowngradeCleanupNoVersion = 66,
  kDowngradeCleanupRequested = 67,
  kDowngradeRevertNoVersion = 68,
  kDowngradeRevertRequested = 69,
  kInvalidDowngradeOperation = 70,
  kShortcutsCreated = 73,
  kBrowserDirConfigured = 78,
  kBrowserDirConfigFailed = 79,
  kComponentInstalled = 80,
  kComponentFileError = 81,
  kComponentAlreadyCurrent = 82,
  kComponentVerificationFailed = 83,
  kComponentInvalid = 84,
  // One above the last: the top of the histogram "Setup.Install.Result".
  kMaxInstallStatus = 85,
};

// True for the statuses that mean the run did what was asked (0, 1, 2, 30, 58
// and 59) and for no other; later success statuses (80 and up) count as
// failures here, since the updater reads them by their number.
bool InstallStatusIsSuccess(int32_t status);

// 0 when InstallStatusIsSuccess, else the status itself.
int32_t ExitCodeForStatus(int32_t status);

}  // namespace installer

#endif  // INSTALLER_UTIL_OPERATIONS_INSTALL_STATUS_H_
