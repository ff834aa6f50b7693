#ifndef INSTALLER_SETUP_STATE_INSTALLER_STAGE_H_
#define INSTALLER_SETUP_STATE_INSTALLER_STAGE_H_

// The steps of an install in the order they happen, and the percentage the
// outside updater shows for each.

#include <cstdint>

namespace installer {

enum class InstallerStage : int32_t {
  kNone = 0,
  kUpdatingSetup = 1,
  kInstallStarting = 2,
  kUncompressingPayload = 3,
  kPatchingArchive = 4,
  kUnpackingArchive = 5,
  kBuildingWorkList = 6,
  kExecutingWorkList = 7,
  kWorkListSucceeded = 8,
  kApplyingPreferences = 9,
  kRegisteringBrowser = 10,
  kDeletingOldVersions = 11,
  kRollingBack = 12,
  kFinishing = 13,
};

inline constexpr int32_t kInstallerStageCount = 13;

// round(stage / 13 x 95 + 5): the first 5% belongs to the updater's own
// download, and the last stage reaches 100.
int32_t ProgressForStage(InstallerStage stage);

}  // namespace installer

#endif  // INSTALLER_SETUP_STATE_INSTALLER_STAGE_H_
