#include "installer/setup/user_cleanup/shortcut_retargeting_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/user_cleanup/testing/uninstall_state_win.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shortcuts/testing/shortcut_test_environment.h"
#include "kit/path_lookup.h"
#include "kit/path_name.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"
#include "kit/win/shortcut_link.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using Link = kit::ShortcutLinkProperties;

class ShortcutRetargetingTest : public testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    for (const kit::PathName& program :
         {user_browser_, system_browser_, elsewhere_}) {
      ASSERT_TRUE(kit::CreateDirectoryAndGetError(program.DirName(), nullptr));
      kit::OpenedFile file(program, kit::OpenedFile::FLAG_CREATE_ALWAYS |
                                        kit::OpenedFile::FLAG_WRITE);
      ASSERT_TRUE(file.IsValid());
    }
    std::wstring app_id;
    ASSERT_TRUE(GetBrowserAppUserModelId(true, &app_id));
    // One shortcut with arguments in the folder of every per-user location.
    shortcuts_ = {
        Folder(kit::PATH_DESKTOP).Append(L"Kestrav.lnk"),
        Folder(kit::PATH_QUICK_LAUNCH).Append(L"Kestrav.lnk"),
        Folder(kit::PATH_USER_PROGRAMS).Append(L"Kestrav.lnk"),
        Folder(kit::PATH_USER_PROGRAMS).Append(L"Kestrav Apps\\Kestrav.lnk"),
        Folder(kit::PATH_TASKBAR_PINS).Append(L"Kestrav.lnk"),
        Folder(kit::PATH_APP_SHORTCUTS).Append(app_id).Append(L"Kestrav.lnk"),
        Folder(kit::PATH_USER_STARTUP).Append(L"Kestrav.lnk"),
    };
    for (const kit::PathName& shortcut : shortcuts_) {
      ASSERT_TRUE(kit::CreateDirectoryAndGetError(shortcut.DirName(), nullptr));
      Link link;
      link.set_target(user_browser_);
      link.set_arguments(L"--profile-directory=Work");
      ASSERT_TRUE(kit::CreateOrUpdateShortcutLink(
          shortcut, link, kit::ShortcutLinkMode::kCreateAlways));
    }
    test_support::InitializeUninstallState(false, &state_);
    log_.Clear();
  }
  void TearDown() override { install_modes::SetInstallDetails(nullptr); }

  kit::PathName Folder(int key) const { return environment_.Folder(key); }

  std::vector<kit::PathName> Targets() const {
    std::vector<kit::PathName> targets;
    for (const kit::PathName& shortcut : shortcuts_) {
      Link link;
      EXPECT_TRUE(
          kit::ResolveShortcutProperties(shortcut, Link::TARGET, &link));
      targets.push_back(link.target);
    }
    return targets;
  }

  // The lines above verbose level.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> lines;
    for (size_t i = 0; i < log_.lines().size(); ++i) {
      if (log_.severities()[i] >= kit::LOG_WARNING) {
        lines.push_back(log_.lines()[i]);
      }
    }
    return lines;
  }

  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};
  kit::test_support::ScratchDir scratch_;
  test_support::ShortcutTestEnvironment environment_{scratch_};
  const kit::PathName user_browser_ =
      scratch_.Append(L"User\\Application\\kestrav.exe");
  const kit::PathName system_browser_ =
      scratch_.Append(L"Machine\\Application\\kestrav.exe");
  const kit::PathName elsewhere_ = scratch_.Append(L"Other\\other.exe");
  std::vector<kit::PathName> shortcuts_;
  InstallerState state_;
};

TEST_F(ShortcutRetargetingTest, EveryLocationIsPointedAtTheNewProgram) {
  RetargetUserShortcuts(state_, user_browser_, system_browser_);
  EXPECT_EQ(Targets(),
            std::vector<kit::PathName>(shortcuts_.size(), system_browser_));
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(ShortcutRetargetingTest, AnOldPathNoShortcutStartsChangesNothing) {
  RetargetUserShortcuts(state_, elsewhere_, system_browser_);
  EXPECT_EQ(Targets(),
            std::vector<kit::PathName>(shortcuts_.size(), user_browser_));
  EXPECT_EQ(log_.lines(), std::vector<std::string>{"Retargeting shortcuts."});
}

TEST_F(ShortcutRetargetingTest, AFailedLocationWarnsAndTheOthersStillGo) {
  std::wstring app_id;
  ASSERT_TRUE(GetBrowserAppUserModelId(true, &app_id));
  ASSERT_TRUE(kit::RemoveTree(Folder(kit::PATH_APP_SHORTCUTS).Append(app_id)));
  shortcuts_.erase(shortcuts_.begin() + 5);
  RetargetUserShortcuts(state_, user_browser_, system_browser_);
  EXPECT_EQ(Targets(),
            std::vector<kit::PathName>(shortcuts_.size(), system_browser_));
  EXPECT_EQ(Warnings(),
            (std::vector<std::string>{
                "Cannot find path at location 5",
                "Failed to retarget shortcuts in ShortcutLocation: 5"}));
}

TEST_F(ShortcutRetargetingTest, ASystemLevelStateEndsTheProcess) {
  InstallerState system_state;
  test_support::InitializeUninstallState(true, &system_state);
  EXPECT_DEATH(
      RetargetUserShortcuts(system_state, user_browser_, system_browser_),
      "Check failed");
}

}  // namespace
}  // namespace installer
