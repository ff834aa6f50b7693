#include "installer/setup/state/installer_stage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace installer {
namespace {

TEST(ProgressForStageTest, EveryStageGivesItsPercentage) {
  const struct {
    InstallerStage stage;
    int32_t progress;
  } cases[] = {
      {InstallerStage::kUpdatingSetup, 12},
      {InstallerStage::kInstallStarting, 20},
      {InstallerStage::kUncompressingPayload, 27},
      {InstallerStage::kPatchingArchive, 34},
      {InstallerStage::kUnpackingArchive, 42},
      {InstallerStage::kBuildingWorkList, 49},
      {InstallerStage::kExecutingWorkList, 56},
      {InstallerStage::kWorkListSucceeded, 63},
      {InstallerStage::kApplyingPreferences, 71},
      {InstallerStage::kRegisteringBrowser, 78},
      {InstallerStage::kDeletingOldVersions, 85},
      {InstallerStage::kRollingBack, 93},
      {InstallerStage::kFinishing, 100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressForStage(c.stage), c.progress)
        << static_cast<int32_t>(c.stage);
  }
}

TEST(ProgressForStageTest, IsTheRoundedShareOfNinetyFiveAfterFive) {
  for (int32_t stage = 0; stage <= kInstallerStageCount; ++stage) {
    EXPECT_EQ(ProgressForStage(static_cast<InstallerStage>(stage)),
              std::lround(stage / 13.0 * 95 + 5))
        << stage;
  }
}

}  // namespace
}  // namespace installer
