#include "installer/util/operations/installer_result_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/strings/installer_strings.h"
#include "installer/util/strings/localized_strings_win.h"
#include "installer/util/testing/app_updater_keys_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/string_conversions.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

using install_modes::test_support::WriteString;

HKEY LevelRoot(bool system_level) {
  return system_level ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Every case writes the stable mode's updater keys, which all test programs of
// the run share.
class InstallerResultTest : public ::testing::Test {
 protected:
  static std::optional<DWORD> ReadDword(HKEY root, const std::wstring& key_path,
                                        const wchar_t* name) {
    const kit::RegistryKey key(root, key_path,
                               KEY_QUERY_VALUE | KEY_WOW64_32KEY);
    DWORD value = 0;
    if (key.ReadDwordValue(name, &value) != ERROR_SUCCESS) return std::nullopt;
    return value;
  }
  static std::optional<std::wstring> ReadString(HKEY root,
                                                const std::wstring& key_path,
                                                const wchar_t* name) {
    const kit::RegistryKey key(root, key_path,
                               KEY_QUERY_VALUE | KEY_WOW64_32KEY);
    std::wstring value;
    if (key.ReadValue(name, &value) != ERROR_SUCCESS) return std::nullopt;
    return value;
  }

  test_support::ScopedAppUpdaterKeys updater_keys_;
};

TEST_F(InstallerResultTest, ResultValuesFollowTheStatusMessageAndCommand) {
  struct Case {
    int32_t status;
    int32_t message_id;
    std::optional<std::wstring> launch_command;
    DWORD result;
  };
  const Case cases[] = {
      {0, 0, L"\"C:\\b\\kestrav.exe\" --from-installer", 0},
      {3, messages::kInstallSystemLevelExists, std::nullopt, 1},
      {30, 0, std::wstring(), 0},
      {59, messages::kInstallOsError, L"x.exe", 0},
      {60, messages::kInstallOperationInProgress, std::nullopt, 1},
  };
  const std::wstring key_path = GetClientStateKeyPath();
  for (bool system_level : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "status " << c.status << " system " << system_level);
      test_support::DeleteAppUpdaterKeys();
      // Values of an earlier run are overwritten or stay as they were.
      ASSERT_TRUE(WriteString(LevelRoot(system_level), KEY_WOW64_32KEY,
                              key_path, L"InstallerResultUIString",
                              L"earlier"));
      std::unique_ptr<WorkItemList> list(WorkItem::CreateWorkItemList());
      list->set_best_effort(true);
      list->set_rollback_enabled(false);
      AddInstallerResultItems(system_level, key_path, c.status, c.message_id,
                              c.launch_command, list.get());
      ASSERT_TRUE(list->Do());

      const HKEY root = LevelRoot(system_level);
      EXPECT_EQ(ReadDword(root, key_path, L"InstallerResult"), c.result);
      EXPECT_EQ(ReadDword(root, key_path, L"InstallerError"),
                static_cast<DWORD>(c.status));
      EXPECT_EQ(
          ReadString(root, key_path, L"InstallerResultUIString"),
          c.message_id != 0 ? LoadLocalizedString(c.message_id) : L"earlier");
      const bool has_command = c.launch_command && !c.launch_command->empty();
      EXPECT_EQ(ReadString(root, key_path, L"InstallerSuccessLaunchCmdLine"),
                has_command ? c.launch_command : std::nullopt);
      // Nothing reaches the other level.
      EXPECT_FALSE(install_modes::test_support::KeyExists(
          LevelRoot(!system_level), KEY_WOW64_32KEY, key_path));
    }
  }
}

TEST_F(InstallerResultTest, ResultItemsUseThe32BitView) {
  std::unique_ptr<WorkItemList> list(WorkItem::CreateWorkItemList());
  AddInstallerResultItems(true, GetClientStateKeyPath(), 60,
                          messages::kInstallOperationInProgress, L"run.exe",
                          list.get());
  ASSERT_TRUE(list->Do());
  EXPECT_FALSE(install_modes::test_support::KeyExists(
      HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, GetClientStateKeyPath()));
  EXPECT_EQ(LoadLocalizedString(messages::kInstallOperationInProgress),
            ReadString(HKEY_LOCAL_MACHINE, GetClientStateKeyPath(),
                       L"InstallerResultUIString"));
}

TEST_F(InstallerResultTest, ProgressGoesUnderTheGivenKeyOfTheLevel) {
  const std::wstring key_path = GetClientStateKeyPath();
  WriteInstallerProgress(false, key_path, 40);
  WriteInstallerProgress(true, key_path, 75);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, key_path, L"InstallerProgress"), 40u);
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, key_path, L"InstallerProgress"), 75u);
}

TEST_F(InstallerResultTest, EulaConsentIsAlwaysMachineWide) {
  ASSERT_TRUE(SetEulaAcceptedValue(true));
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, GetClientStateMediumKeyPath(),
                      L"eulaaccepted"),
            1u);
  ASSERT_TRUE(SetEulaAcceptedValue(false));
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, GetClientStateMediumKeyPath(),
                      L"eulaaccepted"),
            0u);
  EXPECT_FALSE(install_modes::test_support::KeyExists(
      HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetClientStateMediumKeyPath()));
}

TEST_F(InstallerResultTest, DowngradeVersionIsReadOnlyWhenValid) {
  struct Case {
    std::optional<std::wstring> text;
    std::optional<std::string> version;
  };
  const Case cases[] = {
      {L"120.1.5.17", "120.1.5.17"},
      {L"abc", std::nullopt},
      {L"", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (bool system_level : {false, true}) {
    install_modes::test_support::UseInstallDetails(0, L"", system_level);
    for (const Case& c : cases) {
      test_support::DeleteAppUpdaterKeys();
      if (c.text) {
        ASSERT_TRUE(WriteString(LevelRoot(system_level), KEY_WOW64_32KEY,
                                GetClientStateKeyPath(), L"DowngradeVersion",
                                *c.text));
      }
      const std::optional<kit::VersionNumber> version = GetDowngradeVersion();
      ASSERT_EQ(version.has_value(), c.version.has_value())
          << kit::WideToUTF8(c.text.value_or(L"(none)"));
      if (version) {
        EXPECT_EQ(version->ToString(), *c.version);
      }
    }
  }
}

TEST_F(InstallerResultTest, DowngradeVersionOfTheOtherLevelIsNotRead) {
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY,
                          GetClientStateKeyPath(), L"DowngradeVersion",
                          L"1.2.3.4"));
  EXPECT_FALSE(GetDowngradeVersion().has_value());
}

}  // namespace
}  // namespace installer
