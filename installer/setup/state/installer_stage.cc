#include "installer/setup/state/installer_stage.h"

#include <cstdint>

namespace installer {

int32_t ProgressForStage(InstallerStage stage) {
  // In whole numbers the rounded value is floor((190 x stage + 130 + 13) / 26).
  // 190 x stage + 130 is even, so it never leaves 13 over when divided by 26:
  // no stage lies halfway between two percentages.
  const int32_t n = static_cast<int32_t>(stage);
  constexpr int32_t kDenominator = 2 * kInstallerStageCount;
  return (2 * 95 * n + 2 * 5 * kInstallerStageCount + kInstallerStageCount) /
         kDenominator;
}

}  // namespace installer
