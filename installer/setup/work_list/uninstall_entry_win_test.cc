#include "installer/setup/work_list/uninstall_entry_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "install_modes/install_modes.h"
#include "install_modes/install_util.h"
#include "installer/setup/state/install_params_win.h"
#include "installer/setup/testing/install_list_test_base_win.h"
#include "installer/util/operations/current_date_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/strings/localized_strings_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {
namespace {

using test_support::StateOptions;

class UninstallEntryTest : public test_support::InstallListTestBase {
 protected:
  // Runs the items for `version` and returns whether they succeeded.
  bool Run(const char* version) {
    const kit::VersionNumber new_version(version);
    const kit::VersionNumber current;
    const kit::PathName setup(L"D:\\Temp\\unpack\\setup.exe");
    const kit::PathName source(L"D:\\Temp\\unpack\\Tresk-bin");
    const kit::PathName temp(L"D:\\Temp\\work");
    const InstallParams params{
        state_, installation_state_, setup, current, source,
        temp,   new_version,         4321};
    list_ = WorkItem::CreateWorkItemList();
    AddUninstallEntryWorkItems(params, list_.get());
    return list_->Do();
  }
  std::optional<std::wstring> State(const wchar_t* name) const {
    return ReadString(state_.root_key(), KEY_WOW64_32KEY,
                      GetClientStateKeyPath(), name);
  }
  std::optional<std::wstring> Entry(const wchar_t* name) const {
    return ReadString(state_.root_key(), KEY_WOW64_32KEY,
                      GetUninstallRegistryPath(), name);
  }
  std::optional<DWORD> EntryDword(const wchar_t* name) const {
    return ReadDword(state_.root_key(), KEY_WOW64_32KEY,
                     GetUninstallRegistryPath(), name);
  }

  std::unique_ptr<WorkItemList> list_;
};

TEST_F(UninstallEntryTest, TheFlagsFollowTheStateInTheirOrder) {
  struct {
    StateOptions options;
    const wchar_t* expected;
  } const kCases[] = {
      {{}, L"--uninstall"},
      {{.mode_index = install_modes::kBetaIndex}, L"--uninstall --tresk-beta"},
      {{.mode_index = install_modes::kBetaIndex,
        .system_level = true,
        .msi = true,
        .verbose_logging = true},
       L"--uninstall --tresk-beta --msi --system-level --verbose-logging"},
      {{.system_level = true}, L"--uninstall --system-level"},
      {{.verbose_logging = true}, L"--uninstall --verbose-logging"},
  };
  for (const auto& c : kCases) {
    InitializeState(c.options);
    kit::CommandLineArgs command_line;
    AppendUninstallCommandLineFlags(state_, &command_line);
    EXPECT_EQ(command_line.ToString(), c.expected);
  }
}

TEST_F(UninstallEntryTest, WritesTheCommandAndTheEntryAtEitherLevel) {
  for (bool system_level : {false, true}) {
    InitializeState({.system_level = system_level});
    ASSERT_TRUE(Run("156.1.98.0"));
    const std::wstring target = state_.target_path().value();
    const std::wstring program = target + L"\\156.1.98.0\\Installer\\setup.exe";
    const std::wstring arguments =
        system_level ? L"--uninstall --system-level" : L"--uninstall";
    EXPECT_EQ(State(L"UninstallString"), program);
    EXPECT_EQ(State(L"UninstallArguments"), arguments);

    EXPECT_EQ(Entry(L"DisplayName"), GetLocalizedProductName());
    EXPECT_EQ(Entry(L"UninstallString"), L"\"" + program + L"\" " + arguments);
    EXPECT_EQ(Entry(L"InstallLocation"), target);
    EXPECT_EQ(EntryDword(L"EstimatedSize"), 4321u);
    EXPECT_EQ(Entry(L"DisplayIcon"),
              target + L"\\kestrav.exe," +
                  std::to_wstring(install_modes::GetAppIconResourceIndex()));
    EXPECT_EQ(EntryDword(L"NoModify"), 1u);
    EXPECT_EQ(EntryDword(L"NoRepair"), 1u);
    EXPECT_EQ(Entry(L"Publisher"), GetLocalizedPublisherName());
    EXPECT_EQ(Entry(L"Version"), L"156.1.98.0");
    EXPECT_EQ(Entry(L"DisplayVersion"), L"156.1.98.0");
    EXPECT_EQ(Entry(L"InstallDate"), GetCurrentDate());
    EXPECT_EQ(EntryDword(L"VersionMajor"), 98u);
    EXPECT_EQ(EntryDword(L"VersionMinor"), 0u);

    list_->Rollback();
    EXPECT_FALSE(State(L"UninstallString"));
    EXPECT_FALSE(Entry(L"DisplayName"));
    RemoveProductKeys();
  }
}

TEST_F(UninstallEntryTest, OnlyAFourPartVersionGivesMajorAndMinor) {
  for (const char* version : {"156.1.98", "156.1.98.0.7", "7"}) {
    InitializeState({});
    ASSERT_TRUE(Run(version));
    EXPECT_TRUE(Entry(L"Version"));
    EXPECT_FALSE(EntryDword(L"VersionMajor")) << version;
    EXPECT_FALSE(EntryDword(L"VersionMinor")) << version;
    list_->Rollback();
  }
}

TEST_F(UninstallEntryTest, AnMsiInstallGetsTheCommandButNoEntry) {
  InitializeState({.msi = true});
  ASSERT_TRUE(Run("156.1.98.0"));
  EXPECT_EQ(State(L"UninstallArguments"), L"--uninstall --msi");
  EXPECT_TRUE(State(L"UninstallString"));
  EXPECT_FALSE(Entry(L"DisplayName"));
  EXPECT_FALSE(ReadString(HKEY_CURRENT_USER, KEY_WOW64_32KEY,
                          GetUninstallRegistryPath(), L"UninstallString"));
}

}  // namespace
}  // namespace installer
