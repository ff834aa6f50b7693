#include "installer/setup/new_version/shortcut_process_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "install_modes/testing/install_details_for_test.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/testing/stand_in_browser_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "kit/path_name.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

// The real setup program is the child; preferences that forbid every
// shortcut keep it off the prefix's own folders.
class ShortcutProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
  }

  std::string RunChild(ShortcutInstallLevel level) {
    const kit::PathName preferences = scratch_.Append(L"prefs.json");
    test_support::WriteTestFile(
        preferences,
        R"({"distribution": {"do_not_create_any_shortcuts": true}})");
    kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
    LaunchShortcutCreationProcess(state_, kit::PathName(KESTRAV_SETUP_PROGRAM),
                                  preferences, level,
                                  SHORTCUT_REPLACE_EXISTING);
    return log.text();
  }

  kit::test_support::ScratchDir scratch_;
  InstallerState state_;
};

TEST_F(ShortcutProcessTest, OnlyTheChildsOwnSuccessCodeCounts) {
  const std::string done = RunChild(ShortcutInstallLevel::kPerUser);
  EXPECT_NE(done.find("--create-shortcuts=2 --install-level=0\" to create "
                      "shortcuts"),
            std::string::npos)
      << done;
  EXPECT_NE(done.find("Shortcut creation process succeeded."),
            std::string::npos);

  // A level the child refuses ends it with 53, which is a failure here.
  const std::string refused = RunChild(static_cast<ShortcutInstallLevel>(2));
  EXPECT_NE(
      refused.find("Launch shortcut creation process failed with exit code 53"),
      std::string::npos)
      << refused;
}

TEST_F(ShortcutProcessTest, AChildThatEndsWithZeroHasFailed) {
  const kit::PathName child_dir = scratch_.Append(L"child");
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(child_dir, nullptr));
  ASSERT_TRUE(test_support::InstallStandInBrowser(child_dir));
  kit::test_support::ScopedLogCapture log;
  LaunchShortcutCreationProcess(state_, child_dir.Append(L"kestrav.exe"),
                                std::nullopt, ShortcutInstallLevel::kPerUser,
                                SHORTCUT_CREATE_ALWAYS);
  EXPECT_NE(log.text().find(
                "Launch shortcut creation process failed with exit code 0"),
            std::string::npos)
      << log.text();
}

TEST_F(ShortcutProcessTest, AChildThatCannotStartIsLogged) {
  kit::test_support::ScopedLogCapture log;
  LaunchShortcutCreationProcess(state_, scratch_.Append(L"missing.exe"),
                                std::nullopt, ShortcutInstallLevel::kPerUser,
                                SHORTCUT_CREATE_ALWAYS);
  EXPECT_NE(log.text().find("Failed to launch \""), std::string::npos);
}

}  // namespace
}  // namespace installer
