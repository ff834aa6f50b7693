#ifndef INSTALLER_SETUP_UNPACK_TESTING_USER_LEVEL_STATE_TEST_H_
#define INSTALLER_SETUP_UNPACK_TESTING_USER_LEVEL_STATE_TEST_H_

// Test support: a test with a user-level installer state of the stable mode,
// its updater keys held under their lock and emptied, and the install folders
// in a scratch directory.

#include <gtest/gtest.h>

#include <cstdint>

#include "installer/setup/state/installer_state_win.h"
#include "installer/util/operations/install_status.h"
#include "installer/util/testing/app_updater_keys_win.h"
#include "installer/util/testing/install_roots.h"
#include "kit/testing/scratch_dir.h"

namespace installer::test_support {

class UserLevelStateTest : public ::testing::Test {
 protected:
  UserLevelStateTest();
  ~UserLevelStateTest() override;

  void SetUp() override;

  // The installer result is written (or not) with `status` and the text of
  // `message_id`.
  static void ExpectResult(bool written, InstallStatus status,
                           int32_t message_id);

  ScopedAppUpdaterKeys updater_keys_;
  kit::test_support::ScratchDir scratch_;
  InstallRootOverrides overrides_;
  InstallerState state_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_UNPACK_TESTING_USER_LEVEL_STATE_TEST_H_
