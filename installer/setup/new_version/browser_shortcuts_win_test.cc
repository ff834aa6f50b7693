#include "installer/setup/new_version/browser_shortcuts_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/shortcuts/shortcut_properties_win.h"
#include "installer/util/shortcuts/taskbar_pins_win.h"
#include "installer/util/shortcuts/testing/shortcut_test_environment.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "kit/path_lookup.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

using Files = std::vector<std::wstring>;

// Shortcuts are written for real into scratch folders; the taskbar and the
// link properties are the recording fakes. "InstallerPinned" lives under the
// stable mode's product key, which the updater keys' lock covers.
class BrowserShortcutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    ::CreateDirectoryW(browser_.DirName().value().c_str(), nullptr);
    test_support::WriteTestFile(browser_, "browser");
    DeletePinnedValue();
  }
  void TearDown() override { DeletePinnedValue(); }

  static void DeletePinnedValue() {
    kit::RegistryKey(HKEY_CURRENT_USER, GetProductRegistryPath(), KEY_SET_VALUE)
        .DeleteValue(L"InstallerPinned");
  }
  // The marker, or -1 when it is absent.
  static int PinnedValue() {
    DWORD value = 0;
    const kit::RegistryKey key(HKEY_CURRENT_USER, GetProductRegistryPath(),
                               KEY_QUERY_VALUE);
    if (key.ReadDwordValue(L"InstallerPinned", &value) != ERROR_SUCCESS)
      return -1;
    return static_cast<int>(value);
  }

  void Create(const char* json, ShortcutInstallLevel level,
              ShortcutOperation operation) {
    InitialPreferences preferences;
    ASSERT_TRUE(preferences.Parse(json));
    CreateBrowserShortcuts(browser_, preferences, level, operation);
  }

  install_modes::test_support::UpdaterKeysLock lock_;
  kit::test_support::ScratchDir scratch_;
  test_support::ShortcutTestEnvironment environment_{scratch_};
  const kit::PathName browser_ = scratch_.Append(L"Application\\kestrav.exe");
};

constexpr char kNoPreferences[] = R"({"distribution": {}})";
constexpr char kForbidAllButStartMenu[] =
    R"({"distribution": {"do_not_create_desktop_shortcut": true,
        "do_not_create_quick_launch_shortcut": true,
        "do_not_create_taskbar_shortcut": true}})";

TEST_F(BrowserShortcutsTest, ThePreferencesChooseTheShortcutsAndThePin) {
  const bool can_pin = CanPinToTaskbar();
  struct {
    const char* name;
    // Run first with no preferences, per-user, creating all.
    bool existing;
    const char* json;
    ShortcutInstallLevel level;
    ShortcutOperation operation;
    Files files;
    bool pinned;
  } const kCases[] = {
      {"all",
       false,
       kNoPreferences,
       ShortcutInstallLevel::kPerUser,
       SHORTCUT_CREATE_ALWAYS,
       {L"Desktop\\Kestrav.lnk", L"Programs\\Kestrav.lnk",
        L"QuickLaunch\\Kestrav.lnk"},
       true},
      {"start menu only",
       false,
       kForbidAllButStartMenu,
       ShortcutInstallLevel::kPerUser,
       SHORTCUT_CREATE_ALWAYS,
       {L"Programs\\Kestrav.lnk"},
       false},
      {"replace ignores the preferences",
       true,
       kForbidAllButStartMenu,
       ShortcutInstallLevel::kPerUser,
       SHORTCUT_REPLACE_EXISTING,
       {L"Desktop\\Kestrav.lnk", L"Programs\\Kestrav.lnk",
        L"QuickLaunch\\Kestrav.lnk"},
       false},
      {"none at all, even in replace mode",
       true,
       R"({"distribution": {"do_not_create_any_shortcuts": true}})",
       ShortcutInstallLevel::kPerUser,
       SHORTCUT_REPLACE_EXISTING,
       {L"Desktop\\Kestrav.lnk", L"Programs\\Kestrav.lnk",
        L"QuickLaunch\\Kestrav.lnk"},
       false},
      {"all users never pin, Quick Launch stays per-user",
       false,
       kNoPreferences,
       ShortcutInstallLevel::kAllUsers,
       SHORTCUT_CREATE_ALWAYS,
       {L"CommonPrograms\\Kestrav.lnk", L"PublicDesktop\\Kestrav.lnk",
        L"QuickLaunch\\Kestrav.lnk"},
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const std::wstring& file : environment_.Files()) {
      if (file != L"Application\\kestrav.exe")
        ::DeleteFileW(scratch_.Append(file).value().c_str());
    }
    if (c.existing) {
      Create(kNoPreferences, ShortcutInstallLevel::kPerUser,
             SHORTCUT_CREATE_ALWAYS);
    }
    DeletePinnedValue();
    const size_t pins_before = environment_.pin_list().calls().size();

    Create(c.json, c.level, c.operation);

    Files expected = {L"Application\\kestrav.exe"};
    expected.insert(expected.end(), c.files.begin(), c.files.end());
    EXPECT_EQ(environment_.Files(), expected);
    EXPECT_EQ(environment_.pin_list().calls().size() - pins_before,
              c.pinned && can_pin ? 1u : 0u);
    const bool touched =
        std::string(c.name) != "none at all, even in replace mode";
    EXPECT_EQ(PinnedValue(), can_pin && touched ? (c.pinned ? 1 : 0) : -1);
  }
}

TEST_F(BrowserShortcutsTest, EachOperationIsLoggedInItsOwnWords) {
  ShortcutProperties properties(PER_USER);
  properties.target = kit::PathName(L"C:\\x\\kestrav.exe");
  properties.arguments = L"--a";
  properties.options =
      ShortcutProperties::TARGET | ShortcutProperties::ARGUMENTS;
  ShortcutProperties all_users(ALL_USERS);
  all_users.target = properties.target;
  all_users.shortcut_name = L"Mine";
  all_users.options =
      ShortcutProperties::TARGET | ShortcutProperties::SHORTCUT_NAME;
  struct {
    ShortcutLocation location;
    const ShortcutProperties* properties;
    ShortcutOperation operation;
    bool failed;
    const char* line;
  } const kCases[] = {
      {DESKTOP, &properties, SHORTCUT_CREATE_ALWAYS, false,
       "Creating per-user Desktop \"Kestrav\" shortcut to C:\\x\\kestrav.exe "
       "--a."},
      {QUICK_LAUNCH, &properties, SHORTCUT_REPLACE_EXISTING, true,
       "Failed: Overwriting (maybe the shortcut doesn't exist?) per-user "
       "Quick Launch \"Kestrav\" shortcut to C:\\x\\kestrav.exe --a."},
      {START_MENU_ROOT, &all_users, SHORTCUT_CREATE_UNLESS_SYSTEM_LEVEL_EXISTS,
       true,
       "Failed: Creating all-users Start menu \"Mine\" shortcut to "
       "C:\\x\\kestrav.exe."},
      {DESKTOP, &properties, SHORTCUT_CREATE_UNLESS_SYSTEM_LEVEL_EXISTS, false,
       "Creating per-user Desktop \"Kestrav\" shortcut to C:\\x\\kestrav.exe "
       "--a."},
      {DESKTOP, &properties, SHORTCUT_REPLACE_EXISTING, false,
       "Overwriting per-user Desktop \"Kestrav\" shortcut to "
       "C:\\x\\kestrav.exe --a."},
      // Every operation after replacing counts as replacing.
      {START_MENU_ROOT, &all_users, SHORTCUT_UPDATE_EXISTING, false,
       "Overwriting all-users Start menu \"Mine\" shortcut to "
       "C:\\x\\kestrav.exe."},
      {QUICK_LAUNCH, &properties, SHORTCUT_UPDATE_EXISTING, true,
       "Failed: Overwriting (maybe the shortcut doesn't exist?) per-user "
       "Quick Launch \"Kestrav\" shortcut to C:\\x\\kestrav.exe --a."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
    LogShortcutOperation(c.location, *c.properties, c.operation, c.failed);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.last_line(), c.line);
    EXPECT_EQ(log.severities()[0],
              c.failed ? kit::LOG_WARNING : kit::LOG_VERBOSE);
  }
}

}  // namespace
}  // namespace installer
