#include "installer/util/operations/install_status.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace installer {
namespace {

TEST(InstallStatusTest, OnlyTheSixSuccessStatusesExitWithZero) {
  for (int32_t status = -1; status <= 85; ++status) {
    const bool success = status == 0 || status == 1 || status == 2 ||
                         status == 30 || status == 58 || status == 59;
    EXPECT_EQ(InstallStatusIsSuccess(status), success) << status;
    EXPECT_EQ(ExitCodeForStatus(status), success ? 0 : status) << status;
  }
}

TEST(InstallStatusTest, ComponentInstalledIsStillItsOwnExitCode) {
  EXPECT_EQ(ExitCodeForStatus(80), 80);
  EXPECT_EQ(ExitCodeForStatus(59), 0);
  EXPECT_EQ(ExitCodeForStatus(60), 60);
}

// Each status's number (what the updater reads as "InstallerError") and the
// exit code a run ending with it gives.
TEST(InstallStatusTest, EveryStatusKeepsItsNumberAndExitCode) {
  const struct {
    InstallStatus status;
    int32_t number;
    int32_t exit_code;
  } cases[] = {
      {kFirstInstallDone, 0, 0},
      {kInstallRepaired, 1, 0},
      {kVersionUpdated, 2, 0},
      {kSystemLevelExists, 3, 3},
      {kHigherVersionPresent, 4, 4},
      {kInstallFailed, 7, 7},
      {kSetupPatchFailed, 8, 8},
      {kOsNotSupported, 9, 9},
      {kOsError, 10, 10},
      {kTempDirFailed, 11, 11},
      {kUncompressFailed, 12, 12},
      {kInvalidArchive, 13, 13},
      {kInsufficientRights, 14, 14},
      {kNotInstalled, 15, 15},
      {kUninstallDone, 19, 19},
      {kUninstallFailed, 20, 20},
      {kUninstallCancelled, 21, 21},
      {kUnknownStatus, 22, 22},
      {kRenameDone, 23, 23},
      {kRenameFailed, 24, 24},
      {kEulaRejected, 25, 25},
      {kEulaAcceptedNoOptIn, 26, 26},
      {kEulaAcceptedOptIn, 27, 27},
      {kInUseUpdated, 30, 0},
      {kSameVersionRunning, 31, 31},
      {kModeNotSupported, 33, 33},
      {kPatchFailed, 42, 42},
      {kInvalidStateForOption, 47, 47},
      {kPatchBaseMissing, 50, 50},
      {kInvalidOption, 53, 53},
      {kCpuNotSupported, 54, 54},
      {kAutoUpdatesReenabled, 55, 55},
      {kAutoUpdatesReenableFailed, 56, 56},
      {kFinalUnpackFailed, 57, 57},
      {kInUseDowngraded, 58, 0},
      {kVersionDowngraded, 59, 0},
      {kSetupBusy, 60, 60},
      {kDeleteOldVersionsInterrupted, 61, 61},
      {kDeleteOldVersionsDone, 62, 62},
      {kDeleteOldVersionsGaveUp, 63, 63},
      {kDowngradeCleanupNoVersion, 66, 66},
      {kDowngradeCleanupRequested, 67, 67},
      {kDowngradeRevertNoVersion, 68, 68},
      {kDowngradeRevertRequested, 69, 69},
      {kInvalidDowngradeOperation, 70, 70},
      {kShortcutsCreated, 73, 73},
      {kBrowserDirConfigured, 78, 78},
      {kBrowserDirConfigFailed, 79, 79},
      // A success for setup, yet the updater knows it only by its number.
      {kComponentInstalled, 80, 80},
      {kComponentFileError, 81, 81},
      {kComponentAlreadyCurrent, 82, 82},
      {kComponentVerificationFailed, 83, 83},
      {kComponentInvalid, 84, 84},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int32_t>(c.status), c.number);
    EXPECT_LT(c.status, kMaxInstallStatus);
    EXPECT_EQ(ExitCodeForStatus(c.status), c.exit_code) << c.number;
  }
}

}  // namespace
}  // namespace installer
