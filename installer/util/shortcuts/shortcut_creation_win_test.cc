#include "installer/util/shortcuts/shortcut_creation_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "install_modes/install_modes.h"
#include "install_modes/install_util.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shortcuts/testing/shortcut_test_environment.h"
#include "kit/path_lookup.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"
#include "kit/win/shortcut_link.h"
#include "kit/win/windows_paths.h"
#include "kit/win/windows_version.h"

namespace installer {
namespace {

using Files = std::vector<std::wstring>;
using Link = kit::ShortcutLinkProperties;

constexpr GUID kToastClsid = {0x0A1B2C3D,
                              0x4E5F,
                              0x4061,
                              {0x72, 0x83, 0x94, 0xA5, 0xB6, 0xC7, 0xD8, 0xE9}};

class ShortcutCreationTest : public testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    MakeFile(browser_);
  }

  void MakeFile(const kit::PathName& path) const {
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(path.DirName(), nullptr));
    kit::OpenedFile file(path, kit::OpenedFile::FLAG_CREATE_ALWAYS |
                                   kit::OpenedFile::FLAG_WRITE);
    ASSERT_TRUE(file.IsValid());
  }

  ShortcutProperties Request(ShortcutLevel level) const {
    ShortcutProperties properties(level);
    AddDefaultShortcutProperties(browser_, &properties);
    return properties;
  }

  static Link Read(const kit::PathName& shortcut) {
    Link link;
    EXPECT_TRUE(kit::ResolveShortcutProperties(
        shortcut,
        Link::TARGET | Link::WORKING_DIR | Link::ARGUMENTS | Link::DESCRIPTION |
            Link::ICON,
        &link))
        << shortcut.value();
    return link;
  }

  kit::PathName Folder(int key) const { return environment_.Folder(key); }

  kit::test_support::ScopedLogCapture log_;
  kit::test_support::ScratchDir scratch_;
  test_support::ShortcutTestEnvironment environment_{scratch_};
  const kit::PathName browser_ = scratch_.Append(L"Application\\kestrav.exe");
};

TEST_F(ShortcutCreationTest, DefaultsFillOnlyTheFieldsLeftUnset) {
  std::wstring per_user_id;
  ASSERT_TRUE(GetBrowserAppUserModelId(true, &per_user_id));
  const ShortcutProperties defaults = Request(PER_USER);
  EXPECT_EQ(defaults.options,
            ShortcutProperties::TARGET | ShortcutProperties::ICON |
                ShortcutProperties::APP_ID | ShortcutProperties::DESCRIPTION);
  EXPECT_EQ(defaults.target, browser_);
  EXPECT_EQ(defaults.icon, browser_);
  EXPECT_EQ(defaults.icon_index, install_modes::GetAppIconResourceIndex());
  EXPECT_EQ(defaults.app_id, per_user_id);
  EXPECT_EQ(defaults.description, L"Access the Internet");

  ShortcutProperties preset(PER_USER);
  preset.target = kit::PathName(L"C:\\other\\program.exe");
  preset.description = L"Mine";
  preset.options = ShortcutProperties::TARGET | ShortcutProperties::DESCRIPTION;
  AddDefaultShortcutProperties(browser_, &preset);
  EXPECT_EQ(preset.target, kit::PathName(L"C:\\other\\program.exe"));
  EXPECT_EQ(preset.description, L"Mine");
  // The icon is the browser's even for another target.
  EXPECT_EQ(preset.icon, browser_);

  // A machine-wide install's id has no user suffix.
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"", /*system_level=*/true);
  std::wstring machine_id;
  ASSERT_TRUE(GetBrowserAppUserModelId(false, &machine_id));
  EXPECT_EQ(Request(ALL_USERS).app_id, machine_id);
  EXPECT_NE(machine_id, per_user_id);
}

TEST_F(ShortcutCreationTest, WritesEveryFieldIntoTheFolderOfTheLevel) {
  ShortcutProperties properties = Request(PER_USER);
  properties.arguments = L"--source-shortcut-location=desktop";
  properties.toast_activator_clsid = kToastClsid;
  properties.options |=
      ShortcutProperties::ARGUMENTS | ShortcutProperties::TOAST_ACTIVATOR_CLSID;
  ASSERT_TRUE(
      CreateOrUpdateShortcut(DESKTOP, properties, SHORTCUT_CREATE_ALWAYS));
  EXPECT_EQ(environment_.Files(),
            (Files{L"Application\\kestrav.exe", L"Desktop\\Kestrav.lnk"}));
  const Link link = Read(Folder(kit::PATH_DESKTOP).Append(L"Kestrav.lnk"));
  EXPECT_EQ(link.target, browser_);
  EXPECT_EQ(link.working_dir, browser_.DirName());
  EXPECT_EQ(link.arguments, L"--source-shortcut-location=desktop");
  EXPECT_EQ(link.description, L"Access the Internet");
  EXPECT_EQ(link.icon, browser_);
  EXPECT_EQ(link.icon_index, install_modes::GetAppIconResourceIndex());
  ASSERT_EQ(environment_.link_store().calls().size(), 1u);
  const auto& call = environment_.link_store().calls()[0];
  EXPECT_EQ(call.app_id, properties.app_id);
  ASSERT_TRUE(call.toast_activator_clsid.has_value());
  EXPECT_TRUE(IsEqualGUID(*call.toast_activator_clsid, kToastClsid));

  ASSERT_TRUE(CreateOrUpdateShortcut(START_MENU_ROOT, Request(ALL_USERS),
                                     SHORTCUT_CREATE_ALWAYS));
  EXPECT_EQ(
      Read(Folder(kit::PATH_COMMON_PROGRAMS).Append(L"Kestrav.lnk")).target,
      browser_);
}

TEST_F(ShortcutCreationTest, NoPerUserShortcutWhereTheAllUsersOneExists) {
  kit::ScopedWindowsVersionOverride version({10, 0, 17763});
  ASSERT_TRUE(CreateOrUpdateShortcut(DESKTOP, Request(ALL_USERS),
                                     SHORTCUT_CREATE_ALWAYS));
  ShortcutProperties per_user = Request(PER_USER);
  per_user.pin_to_taskbar = true;
  bool pinned = false;
  EXPECT_TRUE(CreateOrUpdateShortcut(
      DESKTOP, per_user, SHORTCUT_CREATE_UNLESS_SYSTEM_LEVEL_EXISTS, &pinned));
  EXPECT_EQ(environment_.Files(), (Files{L"Application\\kestrav.exe",
                                         L"PublicDesktop\\Kestrav.lnk"}));
  // The shortcut in place is the one pinned.
  EXPECT_TRUE(pinned);
  ASSERT_EQ(environment_.pin_list().calls().size(), 1u);
  EXPECT_EQ(environment_.pin_list().calls()[0].pin,
            Folder(kit::PATH_COMMON_DESKTOP).Append(L"Kestrav.lnk"));
  // Other operations write the per-user one all the same.
  EXPECT_TRUE(CreateOrUpdateShortcut(DESKTOP, Request(PER_USER),
                                     SHORTCUT_CREATE_ALWAYS));
  EXPECT_EQ(environment_.Files(),
            (Files{L"Application\\kestrav.exe", L"Desktop\\Kestrav.lnk",
                   L"PublicDesktop\\Kestrav.lnk"}));
}

TEST_F(ShortcutCreationTest, TheNameGetsOneExtensionInAnyLetterCase) {
  // One name per folder: the file system ignores letter case.
  struct Case {
    ShortcutLocation location;
    const wchar_t* name;
    const wchar_t* file;
  } cases[] = {
      {DESKTOP, L"My Browser.LNK", L"Desktop\\My Browser.LNK"},
      {START_MENU_ROOT, L"My Browser", L"Programs\\My Browser.lnk"},
      {DESKTOP, L"Other.lnk", L"Desktop\\Other.lnk"},
      {DESKTOP, L"Lnk", L"Desktop\\Lnk.lnk"},
  };
  Files expected{L"Application\\kestrav.exe"};
  for (const Case& c : cases) {
    ShortcutProperties properties = Request(PER_USER);
    properties.shortcut_name = c.name;
    properties.options |= ShortcutProperties::SHORTCUT_NAME;
    ASSERT_TRUE(
        CreateOrUpdateShortcut(c.location, properties, SHORTCUT_CREATE_ALWAYS));
    expected.push_back(c.file);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(environment_.Files(), expected);
}

TEST_F(ShortcutCreationTest, LocationsOnlyCleanedUpAreRefusedUntouched) {
  for (int location : {4, 5, 6, 7, -1}) {
    EXPECT_FALSE(CreateOrUpdateShortcut(static_cast<ShortcutLocation>(location),
                                        Request(PER_USER),
                                        SHORTCUT_CREATE_ALWAYS))
        << location;
  }
  EXPECT_EQ(environment_.Files(), (Files{L"Application\\kestrav.exe"}));
  EXPECT_EQ(log_.text(), "");
}

TEST_F(ShortcutCreationTest, ReplaceAndUpdateNeedTheShortcutCreateMakesIt) {
  for (ShortcutOperation operation :
       {SHORTCUT_REPLACE_EXISTING, SHORTCUT_UPDATE_EXISTING}) {
    EXPECT_FALSE(CreateOrUpdateShortcut(START_MENU_APPS_FOLDER,
                                        Request(PER_USER), operation));
  }
  EXPECT_FALSE(
      kit::PathExists(Folder(kit::PATH_USER_PROGRAMS).Append(L"Kestrav Apps")));
  ASSERT_TRUE(CreateOrUpdateShortcut(START_MENU_APPS_FOLDER, Request(PER_USER),
                                     SHORTCUT_CREATE_ALWAYS));
  EXPECT_EQ(environment_.Files(),
            (Files{L"Application\\kestrav.exe",
                   L"Programs\\Kestrav Apps\\Kestrav.lnk"}));
  ShortcutProperties update(PER_USER);
  update.description = L"Updated";
  update.options = ShortcutProperties::DESCRIPTION;
  ASSERT_TRUE(CreateOrUpdateShortcut(START_MENU_APPS_FOLDER, update,
                                     SHORTCUT_UPDATE_EXISTING));
  const Link link = Read(
      Folder(kit::PATH_USER_PROGRAMS).Append(L"Kestrav Apps\\Kestrav.lnk"));
  EXPECT_EQ(link.description, L"Updated");
  EXPECT_EQ(link.target, browser_);
}

TEST_F(ShortcutCreationTest, MergedArgumentsKeepWhatTheUserAdded) {
  ShortcutProperties old = Request(PER_USER);
  old.arguments = L"--flag-a --source-shortcut-location=x";
  old.options |= ShortcutProperties::ARGUMENTS;
  ASSERT_TRUE(CreateOrUpdateShortcut(DESKTOP, old, SHORTCUT_CREATE_ALWAYS));
  ShortcutProperties merged = Request(PER_USER);
  merged.arguments = L"--source-shortcut-location=desktop";
  merged.options |= ShortcutProperties::MERGED_ARGUMENTS;
  ASSERT_TRUE(
      CreateOrUpdateShortcut(DESKTOP, merged, SHORTCUT_REPLACE_EXISTING));
  EXPECT_EQ(Read(Folder(kit::PATH_DESKTOP).Append(L"Kestrav.lnk")).arguments,
            L"--flag-a --source-shortcut-location=desktop");
}

TEST_F(ShortcutCreationTest, APerUserShortcutNeedsTheAllUsersFolderToo) {
  kit::ScopedPathOverride no_common_desktop(
      kit::GetPathLookup(), kit::PATH_COMMON_DESKTOP, kit::PathName());
  EXPECT_FALSE(CreateOrUpdateShortcut(DESKTOP, Request(PER_USER),
                                      SHORTCUT_CREATE_ALWAYS));
  EXPECT_EQ(environment_.Files(), (Files{L"Application\\kestrav.exe"}));
}

TEST_F(ShortcutCreationTest, QuickLaunchIsPerUserOnly) {
  EXPECT_FALSE(CreateOrUpdateShortcut(QUICK_LAUNCH, Request(ALL_USERS),
                                      SHORTCUT_CREATE_ALWAYS));
  EXPECT_EQ(environment_.Files(), (Files{L"Application\\kestrav.exe"}));
  ASSERT_TRUE(
      CreateOrUpdateShortcut(QUICK_LAUNCH, Request(PER_USER),
                             SHORTCUT_CREATE_UNLESS_SYSTEM_LEVEL_EXISTS));
  EXPECT_EQ(environment_.Files(),
            (Files{L"Application\\kestrav.exe", L"QuickLaunch\\Kestrav.lnk"}));
}

TEST_F(ShortcutCreationTest, ANewShortcutIsPinnedOnRequestAFailedPinNoFailure) {
  kit::ScopedWindowsVersionOverride version({10, 0, 17763});
  ShortcutProperties properties = Request(PER_USER);
  properties.pin_to_taskbar = true;
  const kit::PathName shortcut =
      Folder(kit::PATH_USER_PROGRAMS).Append(L"Kestrav.lnk");
  bool pinned = false;
  ASSERT_TRUE(CreateOrUpdateShortcut(START_MENU_ROOT, properties,
                                     SHORTCUT_CREATE_ALWAYS, &pinned));
  EXPECT_TRUE(pinned);
  environment_.pin_list().set_result(E_FAIL);
  EXPECT_TRUE(CreateOrUpdateShortcut(START_MENU_ROOT, properties,
                                     SHORTCUT_CREATE_ALWAYS, &pinned));
  EXPECT_FALSE(pinned);
  EXPECT_EQ(log_.last_line(),
            "Failed to pin to taskbar " + kit::WideToUTF8(shortcut.value()));
  // No out argument is needed.
  EXPECT_TRUE(CreateOrUpdateShortcut(START_MENU_ROOT, properties,
                                     SHORTCUT_CREATE_ALWAYS));
  const auto& calls = environment_.pin_list().calls();
  ASSERT_EQ(calls.size(), 3u);
  for (const auto& call : calls) {
    EXPECT_TRUE(call.unpin.empty());
    EXPECT_EQ(call.pin, shortcut);
    EXPECT_EQ(call.reason, 4);
  }
}

TEST_F(ShortcutCreationTest, NoPinIsTriedWhenReplacingOrWhereTheSystemCannot) {
  ShortcutProperties properties = Request(PER_USER);
  properties.pin_to_taskbar = true;
  // A pin that was tried would set this to false.
  environment_.pin_list().set_result(E_FAIL);
  bool pinned = true;
  {
    kit::ScopedWindowsVersionOverride version({10, 0, 17134});
    ASSERT_TRUE(CreateOrUpdateShortcut(START_MENU_ROOT, properties,
                                       SHORTCUT_CREATE_ALWAYS, &pinned));
  }
  kit::ScopedWindowsVersionOverride version({10, 0, 17763});
  for (ShortcutOperation operation :
       {SHORTCUT_REPLACE_EXISTING, SHORTCUT_UPDATE_EXISTING}) {
    ASSERT_TRUE(CreateOrUpdateShortcut(START_MENU_ROOT, properties, operation,
                                       &pinned));
  }
  properties.pin_to_taskbar = false;
  ASSERT_TRUE(CreateOrUpdateShortcut(START_MENU_ROOT, properties,
                                     SHORTCUT_CREATE_ALWAYS, &pinned));
  EXPECT_TRUE(pinned);
  EXPECT_TRUE(environment_.pin_list().calls().empty());
}

TEST_F(ShortcutCreationTest, AnUnknownOperationEndsTheProcess) {
  EXPECT_DEATH(CreateOrUpdateShortcut(DESKTOP, Request(PER_USER),
                                      static_cast<ShortcutOperation>(4)),
               "Unknown shortcut operation 4");
}

}  // namespace
}  // namespace installer
