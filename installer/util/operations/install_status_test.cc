#include "installer/util/operations/install_status.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace installer
