#include "installer/util/shortcuts/shortcut_walks_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/util/file_items/file_system_win.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shortcuts/testing/shortcut_test_environment.h"
#include "installer/util/testing/fault_injecting_file_system_win.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"
#include "kit/win/shortcut_link.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using Files = std::vector<std::wstring>;
using Link = kit::ShortcutLinkProperties;
using FaultInjectingFileSystem = test_support::FaultInjectingFileSystem;

class ShortcutWalksTest : public testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    for (const kit::PathName& program : {browser_, new_browser_, other_})
      MakeFile(program, "program");
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(hard_link_.DirName(), nullptr));
    // The same file by another name, as an update's hard-linked copy is.
    ASSERT_TRUE(::CreateHardLinkW(hard_link_.value().c_str(),
                                  browser_.value().c_str(), nullptr));
  }

  static void MakeFile(const kit::PathName& path, const char* text) {
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(path.DirName(), nullptr));
    kit::OpenedFile file(path, kit::OpenedFile::FLAG_CREATE_ALWAYS |
                                   kit::OpenedFile::FLAG_WRITE);
    ASSERT_TRUE(file.IsValid());
    const int size = static_cast<int>(std::char_traits<char>::length(text));
    ASSERT_EQ(file.Write(0, text, size), size);
  }

  // A shortcut `name` in the folder of `key` (below it by `name`'s path).
  kit::PathName MakeShortcut(int key, const wchar_t* name,
                             const kit::PathName& target,
                             const wchar_t* arguments = L"",
                             const kit::PathName& icon = {},
                             int icon_index = 0) {
    const kit::PathName path = Folder(key).Append(name);
    Link link;
    link.set_target(target);
    link.set_arguments(arguments);
    if (!icon.empty()) link.set_icon(icon, icon_index);
    EXPECT_TRUE(kit::CreateOrUpdateShortcutLink(
        path, link, kit::ShortcutLinkMode::kCreateAlways));
    return path;
  }

  static Link Read(const kit::PathName& shortcut) {
    Link link;
    EXPECT_TRUE(kit::ResolveShortcutProperties(
        shortcut, Link::TARGET | Link::ARGUMENTS | Link::ICON, &link));
    return link;
  }

  // The files of the scratch directory other than the programs.
  Files Shortcuts() const {
    Files files = environment_.Files();
    std::erase_if(files, [](const std::wstring& file) {
      return file.ends_with(L".exe");
    });
    return files;
  }

  kit::PathName Folder(int key) const { return environment_.Folder(key); }

  kit::test_support::ScopedLogCapture log_{kit::LOG_VERBOSE};
  kit::test_support::ScratchDir scratch_;
  test_support::ShortcutTestEnvironment environment_{scratch_};
  const kit::PathName browser_ = scratch_.Append(L"Application\\kestrav.exe");
  const kit::PathName hard_link_ = scratch_.Append(L"Elsewhere\\renamed.exe");
  const kit::PathName new_browser_ =
      scratch_.Append(L"Machine\\Application\\kestrav.exe");
  const kit::PathName other_ = scratch_.Append(L"Other\\other.exe");
};

TEST_F(ShortcutWalksTest, RemovalTakesOnlyShortcutsToTheTargets) {
  MakeShortcut(kit::PATH_DESKTOP, L"a.lnk", browser_, L"--x");
  MakeShortcut(kit::PATH_DESKTOP, L"b.LNK", hard_link_);
  MakeShortcut(kit::PATH_DESKTOP, L"c.lnk", other_);
  MakeShortcut(kit::PATH_DESKTOP, L"d.lnk", new_browser_);
  MakeFile(Folder(kit::PATH_DESKTOP).Append(L"notes.txt"), "a.lnk");
  EXPECT_TRUE(RemoveShortcutsForTargets(DESKTOP, PER_USER, {browser_}));
  EXPECT_EQ(Shortcuts(), (Files{L"Desktop\\c.lnk", L"Desktop\\d.lnk",
                                L"Desktop\\notes.txt"}));
  EXPECT_TRUE(
      RemoveShortcutsForTargets(DESKTOP, PER_USER, {other_, new_browser_}));
  EXPECT_EQ(Shortcuts(), (Files{L"Desktop\\notes.txt"}));
}

TEST_F(ShortcutWalksTest, AFailedDeleteIsReportedAndTheWalkGoesOn) {
  const kit::PathName a = MakeShortcut(kit::PATH_DESKTOP, L"a.lnk", browser_);
  MakeShortcut(kit::PATH_DESKTOP, L"b.lnk", browser_);
  FaultInjectingFileSystem file_system;
  FaultInjectingFileSystem::Fault fault;
  fault.op = FaultInjectingFileSystem::Op::kDeleteFile;
  fault.path = a;
  file_system.AddFault(fault);
  ScopedFileSystemOverride file_system_override(&file_system);
  EXPECT_FALSE(RemoveShortcutsForTargets(DESKTOP, PER_USER, {browser_}));
  EXPECT_EQ(Shortcuts(), (Files{L"Desktop\\a.lnk"}));
  EXPECT_NE(
      log_.text().find("Failed to remove " + kit::WideToUTF8(a.value()) + ": "),
      std::string::npos)
      << log_.text();
}

TEST_F(ShortcutWalksTest, AnUnreadableShortcutIsReportedAndLeftInPlace) {
  const kit::PathName garbage = Folder(kit::PATH_DESKTOP).Append(L"a.lnk");
  MakeFile(garbage, "\x4C\0\0\0 these bytes are no shell link");
  MakeShortcut(kit::PATH_DESKTOP, L"b.lnk", browser_);
  EXPECT_FALSE(RemoveShortcutsForTargets(DESKTOP, PER_USER, {browser_}));
  EXPECT_EQ(Shortcuts(), (Files{L"Desktop\\a.lnk"}));
  EXPECT_NE(log_.text().find("Cannot resolve shortcut at " +
                             kit::WideToUTF8(garbage.value()) + "\n"),
            std::string::npos)
      << log_.text();
}

TEST_F(ShortcutWalksTest, QuickLaunchHasNoAllUsersFolderToCleanUp) {
  MakeShortcut(kit::PATH_QUICK_LAUNCH, L"a.lnk", browser_);
  EXPECT_TRUE(RemoveShortcutsForTargets(QUICK_LAUNCH, ALL_USERS, {browser_}));
  EXPECT_EQ(Shortcuts(), (Files{L"QuickLaunch\\a.lnk"}));
  EXPECT_TRUE(RemoveShortcutsForTargets(QUICK_LAUNCH, PER_USER, {browser_}));
  EXPECT_EQ(Shortcuts(), Files{});
}

TEST_F(ShortcutWalksTest, TheAppsFolderGoesOnlyOnceEmpty) {
  const kit::PathName apps =
      Folder(kit::PATH_COMMON_PROGRAMS).Append(L"Kestrav Apps");
  MakeShortcut(kit::PATH_COMMON_PROGRAMS, L"Kestrav Apps\\a.lnk", browser_);
  MakeShortcut(kit::PATH_COMMON_PROGRAMS, L"Kestrav Apps\\c.lnk", other_);
  EXPECT_TRUE(
      RemoveShortcutsForTargets(START_MENU_APPS_FOLDER, ALL_USERS, {browser_}));
  EXPECT_EQ(Shortcuts(), (Files{L"CommonPrograms\\Kestrav Apps\\c.lnk"}));

  FaultInjectingFileSystem file_system;
  FaultInjectingFileSystem::Fault fault;
  fault.op = FaultInjectingFileSystem::Op::kRemoveDirectory;
  file_system.AddFault(fault);
  {
    ScopedFileSystemOverride file_system_override(&file_system);
    EXPECT_FALSE(
        RemoveShortcutsForTargets(START_MENU_APPS_FOLDER, ALL_USERS, {other_}));
  }
  EXPECT_EQ(log_.last_line(),
            "Cannot remove folder " + kit::WideToUTF8(apps.value()));
  EXPECT_TRUE(kit::DirectoryExists(apps));
  EXPECT_TRUE(
      RemoveShortcutsForTargets(START_MENU_APPS_FOLDER, ALL_USERS, {other_}));
  EXPECT_FALSE(kit::PathExists(apps));
}

TEST_F(ShortcutWalksTest, TaskbarPinsAreUnpinnedAndNeverDeleted) {
  const kit::PathName pin =
      MakeShortcut(kit::PATH_TASKBAR_PINS, L"Kestrav.lnk", browser_);
  MakeShortcut(kit::PATH_TASKBAR_PINS, L"Other.lnk", other_);
  EXPECT_TRUE(RemoveShortcutsForTargets(TASKBAR_PINS, PER_USER, {browser_}));
  environment_.pin_list().set_result(E_FAIL);
  EXPECT_TRUE(RemoveShortcutsForTargets(TASKBAR_PINS, ALL_USERS, {browser_}));
  EXPECT_EQ(log_.last_line(),
            kit::WideToUTF8(pin.value()) +
                " wasn't pinned to taskbar (or the unpin failed).");
  const auto& calls = environment_.pin_list().calls();
  ASSERT_EQ(calls.size(), 2u);
  for (const auto& call : calls) {
    EXPECT_EQ(call.unpin, pin);
    EXPECT_TRUE(call.pin.empty());
    EXPECT_EQ(call.reason, 4);
  }
  EXPECT_EQ(Shortcuts(),
            (Files{L"QuickLaunch\\User Pinned\\TaskBar\\Kestrav.lnk",
                   L"QuickLaunch\\User Pinned\\TaskBar\\Other.lnk"}));
}

TEST_F(ShortcutWalksTest, AMissingFolderFailsWithAWarning) {
  EXPECT_FALSE(RemoveShortcutsForTargets(APP_SHORTCUTS, PER_USER, {browser_}));
  EXPECT_EQ(log_.last_line(), "Cannot find path at location 5");
  EXPECT_FALSE(RetargetShortcuts(APP_SHORTCUTS, PER_USER, browser_, other_));
  EXPECT_EQ(log_.last_line(), "Cannot find path at location 5");
}

TEST_F(ShortcutWalksTest, RemovingEverywhereLeavesOnlyThePinnedFile) {
  std::wstring app_id;
  ASSERT_TRUE(GetBrowserAppUserModelId(true, &app_id));
  const std::wstring app_shortcut = app_id + L"\\Kestrav.lnk";
  MakeShortcut(kit::PATH_DESKTOP, L"Kestrav.lnk", browser_);
  MakeShortcut(kit::PATH_QUICK_LAUNCH, L"Kestrav.lnk", browser_);
  MakeShortcut(kit::PATH_USER_PROGRAMS, L"Kestrav.lnk", browser_);
  MakeShortcut(kit::PATH_USER_PROGRAMS, L"Kestrav Apps\\Kestrav.lnk", browser_);
  MakeShortcut(kit::PATH_TASKBAR_PINS, L"Kestrav.lnk", browser_);
  MakeShortcut(kit::PATH_APP_SHORTCUTS, app_shortcut.c_str(), browser_);
  MakeShortcut(kit::PATH_USER_STARTUP, L"Kestrav.lnk", browser_);
  MakeShortcut(kit::PATH_COMMON_STARTUP, L"Kestrav.lnk", browser_);
  RemoveAllShortcutsForTargets(PER_USER, {browser_});
  EXPECT_EQ(Shortcuts(),
            (Files{L"CommonStartup\\Kestrav.lnk",
                   L"QuickLaunch\\User Pinned\\TaskBar\\Kestrav.lnk"}));
  EXPECT_FALSE(kit::PathExists(Folder(kit::PATH_APP_SHORTCUTS).Append(app_id)));
  EXPECT_FALSE(
      kit::PathExists(Folder(kit::PATH_USER_PROGRAMS).Append(L"Kestrav Apps")));
  EXPECT_EQ(environment_.pin_list().calls().size(), 1u);
}

TEST_F(ShortcutWalksTest, RetargetingMovesShortcutsWithArgumentsOnly) {
  const kit::PathName with_arguments =
      MakeShortcut(kit::PATH_DESKTOP, L"a.lnk", browser_,
                   L"--profile-directory=Work", browser_, 2);
  const kit::PathName own_icon =
      MakeShortcut(kit::PATH_DESKTOP, L"b.lnk", hard_link_, L"--x", other_, 5);
  const kit::PathName no_arguments =
      MakeShortcut(kit::PATH_DESKTOP, L"c.lnk", browser_, L"", browser_, 2);
  const kit::PathName elsewhere =
      MakeShortcut(kit::PATH_DESKTOP, L"d.lnk", other_, L"--y", browser_, 2);
  EXPECT_TRUE(RetargetShortcuts(DESKTOP, PER_USER, browser_, new_browser_));

  Link link = Read(with_arguments);
  EXPECT_EQ(link.target, new_browser_);
  EXPECT_EQ(link.arguments, L"--profile-directory=Work");
  EXPECT_EQ(link.icon, new_browser_);
  EXPECT_EQ(link.icon_index, 2);
  link = Read(own_icon);
  EXPECT_EQ(link.target, new_browser_);
  EXPECT_EQ(link.icon, other_);
  EXPECT_EQ(link.icon_index, 5);
  link = Read(no_arguments);
  EXPECT_EQ(link.target, browser_);
  EXPECT_EQ(link.icon, browser_);
  link = Read(elsewhere);
  EXPECT_EQ(link.target, other_);
  EXPECT_EQ(link.icon, browser_);
}

TEST_F(ShortcutWalksTest, RetargetingGoesOnPastAnUnreadableShortcut) {
  MakeFile(Folder(kit::PATH_DESKTOP).Append(L"a.lnk"), "garbage");
  const kit::PathName b =
      MakeShortcut(kit::PATH_DESKTOP, L"b.lnk", browser_, L"--x");
  EXPECT_FALSE(RetargetShortcuts(DESKTOP, PER_USER, browser_, new_browser_));
  EXPECT_EQ(Read(b).target, new_browser_);
}

// Without the walks' fixture: each death test runs its child as a new
// process, which then dies before any folder, link or COM object is needed.
TEST(ShortcutWalksDeathTest, ALocationAboveStartupEndsTheProcess) {
  const kit::PathName browser(L"C:\\Kestrav\\kestrav.exe");
  const kit::PathName other(L"C:\\Other\\kestrav.exe");
  EXPECT_DEATH(RemoveShortcutsForTargets(static_cast<ShortcutLocation>(7),
                                         PER_USER, {browser}),
               "Unknown shortcut location 7");
  EXPECT_DEATH(RetargetShortcuts(static_cast<ShortcutLocation>(7), PER_USER,
                                 browser, other),
               "Unknown shortcut location 7");
}

}  // namespace
}  // namespace installer
