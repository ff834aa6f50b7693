#include "install_modes/install_level_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"

namespace install_modes {
namespace {

TEST(InstallLevelTest, EachLevelHasItsRootAndTheRunsLevelPicksOne) {
  const struct {
    bool system_level;
    HKEY root;
  } cases[] = {
      {false, HKEY_CURRENT_USER},
      {true, HKEY_LOCAL_MACHINE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RootKeyForLevel(c.system_level), c.root);
    test_support::UseInstallDetails(kStableIndex, L"", c.system_level);
    EXPECT_EQ(GetInstallRootKey(), c.root);
  }
  SetInstallDetails(nullptr);
}

}  // namespace
}  // namespace install_modes
