#include "installer/util/shortcuts/shortcut_paths_win.h"

#include <gtest/gtest.h>
#include <knownfolders.h>

#include <string>

#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shortcuts/testing/shortcut_test_environment.h"
#include "kit/path_lookup.h"
#include "kit/testing/fake_shell_folders_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/shell_folders.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

class ShortcutPathsTest : public testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
  }

  kit::PathName Folder(int key) const { return environment_.Folder(key); }

  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};
  kit::test_support::ScratchDir scratch_;
  test_support::ShortcutTestEnvironment environment_{scratch_};
};

TEST_F(ShortcutPathsTest, EachLocationHasTheFolderOfItsLevel) {
  struct Case {
    ShortcutLocation location;
    ShortcutLevel level;
    kit::PathName folder;
  } cases[] = {
      {DESKTOP, PER_USER, Folder(kit::PATH_DESKTOP)},
      {DESKTOP, ALL_USERS, Folder(kit::PATH_COMMON_DESKTOP)},
      {QUICK_LAUNCH, PER_USER, Folder(kit::PATH_QUICK_LAUNCH)},
      {QUICK_LAUNCH, ALL_USERS, Folder(kit::PATH_QUICK_LAUNCH)},
      {START_MENU_ROOT, PER_USER, Folder(kit::PATH_USER_PROGRAMS)},
      {START_MENU_ROOT, ALL_USERS, Folder(kit::PATH_COMMON_PROGRAMS)},
      {START_MENU_APPS_FOLDER, PER_USER,
       Folder(kit::PATH_USER_PROGRAMS).Append(L"Kestrav Apps")},
      {START_MENU_APPS_FOLDER, ALL_USERS,
       Folder(kit::PATH_COMMON_PROGRAMS).Append(L"Kestrav Apps")},
      {TASKBAR_PINS, PER_USER, Folder(kit::PATH_TASKBAR_PINS)},
      {TASKBAR_PINS, ALL_USERS, Folder(kit::PATH_TASKBAR_PINS)},
      {STARTUP, PER_USER, Folder(kit::PATH_USER_STARTUP)},
      {STARTUP, ALL_USERS, Folder(kit::PATH_COMMON_STARTUP)},
  };
  for (const Case& c : cases) {
    kit::PathName path;
    EXPECT_TRUE(GetShortcutPath(c.location, c.level, &path))
        << c.location << " " << c.level;
    EXPECT_EQ(path, c.folder) << c.location << " " << c.level;
  }
}

TEST_F(ShortcutPathsTest, AppShortcutsNeedTheBrowsersOwnExistingSubfolder) {
  kit::PathName path;
  EXPECT_FALSE(GetShortcutPath(APP_SHORTCUTS, PER_USER, &path));
  EXPECT_EQ(log_.last_line(), "No start screen shortcuts.");

  kit::PathName found[2];
  for (ShortcutLevel level : {PER_USER, ALL_USERS}) {
    std::wstring app_id;
    ASSERT_TRUE(GetBrowserAppUserModelId(level == PER_USER, &app_id));
    const kit::PathName folder = Folder(kit::PATH_APP_SHORTCUTS).Append(app_id);
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(folder, nullptr));
    ASSERT_TRUE(GetShortcutPath(APP_SHORTCUTS, level, &found[level - 1]));
    EXPECT_EQ(found[level - 1], folder);
  }
  // A user-level install's id carries the user's suffix; the machine's not.
  EXPECT_NE(found[0], found[1]);
}

TEST_F(ShortcutPathsTest, UnknownLocationsLevelsAndEmptyFoldersHaveNoPath) {
  kit::PathName path(L"unchanged");
  EXPECT_FALSE(
      GetShortcutPath(static_cast<ShortcutLocation>(7), PER_USER, &path));
  EXPECT_FALSE(
      GetShortcutPath(static_cast<ShortcutLocation>(-1), ALL_USERS, &path));
  EXPECT_FALSE(GetShortcutPath(DESKTOP, static_cast<ShortcutLevel>(0), &path));
  EXPECT_FALSE(GetShortcutPath(DESKTOP, static_cast<ShortcutLevel>(3), &path));
  kit::ScopedPathOverride empty(kit::GetPathLookup(), kit::PATH_DESKTOP,
                                kit::PathName());
  EXPECT_FALSE(GetShortcutPath(DESKTOP, PER_USER, &path));
  EXPECT_EQ(path, kit::PathName(L"unchanged"));
}

// Without an override the shell is asked, and some systems (Wine among them)
// know no application-shortcuts folder.
TEST(ShortcutPathsShellTest, AMissingAppShortcutsFolderIsAnError) {
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"");
  kit::test_support::ScopedLogCapture log;
  kit::test_support::FakeShellFolders shell;
  shell.FailKnownFolder(FOLDERID_ApplicationShortcuts,
                        HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  kit::ScopedShellFoldersOverride shell_override(&shell);
  kit::PathName path;
  EXPECT_FALSE(GetShortcutPath(APP_SHORTCUTS, PER_USER, &path));
  EXPECT_EQ(log.last_line(), "Could not get application shortcuts location.");
}

}  // namespace
}  // namespace installer
