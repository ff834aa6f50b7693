#include "installer/setup/update_items/update_work_items_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/state/install_params_win.h"
#include "installer/setup/testing/install_list_test_base_win.h"
#include "installer/setup/testing/stand_in_browser_win.h"
#include "installer/setup/update_items/downgrade_cleanup_win.h"
#include "installer/setup/update_items/helper_paths.h"
#include "installer/setup/update_items/wer_helper_items_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/app_command_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "installer/util/work_items/work_item_fault_point.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/guid_string.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"
#include "kit/win/random_guid.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

using install_modes::test_support::KeyExists;
using install_modes::test_support::WriteString;
using test_support::ReadTestFile;
using test_support::WriteTestFile;

constexpr REGSAM kView = KEY_WOW64_32KEY;

class UpdateWorkItemsTest : public test_support::InstallListTestBase {
 protected:
  void SetUp() override {
    InstallListTestBase::SetUp();
    Initialize({});
  }
  void Initialize(const test_support::StateOptions& options) {
    InitializeState(options);
    source_ = scratch_.path().Append(L"source");
    temp_ = scratch_.path().Append(L"temp");
    for (const kit::PathName& dir : {source_, temp_, state_.target_path()}) {
      std::filesystem::create_directories(dir.value());
    }
    // The install list creates the updater's keys before this group.
    for (const std::wstring& key :
         {GetClientsKeyPath(), GetClientStateKeyPath()}) {
      kit::RegistryKey created;
      ASSERT_EQ(created.Create(root(), key, KEY_SET_VALUE | kView),
                ERROR_SUCCESS);
    }
    WriteTestFile(source_.Append(L"tresk_proxy.exe"), "new proxy");
    WriteTestFile(state_.target_path().Append(L"tresk_proxy.exe"), "old proxy");
  }
  void BrowserInUse() {
    WriteTestFile(state_.target_path().Append(L"new_tresk.exe"), "new");
  }

  std::unique_ptr<WorkItemList> Build(const char* current = "1.0.0.0",
                                      const char* next = "2.0.0.0") {
    current_ = kit::VersionNumber(current);
    new_ = kit::VersionNumber(next);
    const InstallParams params{state_,      installation_state_,
                               setup_path_, current_,
                               source_,     temp_,
                               new_,        0};
    auto list = WorkItem::CreateWorkItemList();
    AddUpdateWorkItems(params, list.get());
    return list;
  }

  HKEY root() const { return state_.root_key(); }
  std::optional<std::wstring> Clients(const wchar_t* name) const {
    return ReadString(root(), kView, GetClientsKeyPath(), name);
  }
  std::optional<std::wstring> ClientState(const wchar_t* name) const {
    return ReadString(root(), kView, GetClientStateKeyPath(), name);
  }
  std::optional<std::wstring> AppCommandLine() const {
    return ReadString(root(), kView, GetAppCommandKeyPath(L"cmd"),
                      L"CommandLine");
  }
  // The rename command that this run registers.
  std::wstring RenameCommand(const std::wstring& switches = L"") const {
    return L"\"" + state_.target_path().value() +
           L"\\2.0.0.0\\Installer\\setup.exe\" --rename-tresk-exe" + switches;
  }
  void WriteClients(const wchar_t* name, const wchar_t* value) {
    ASSERT_TRUE(WriteString(root(), kView, GetClientsKeyPath(), name, value));
  }

  const kit::PathName setup_path_{L"C:\\Temp\\unpacked\\setup.exe"};
  kit::PathName source_;
  kit::PathName temp_;
  kit::VersionNumber current_;
  kit::VersionNumber new_;
};

TEST_F(UpdateWorkItemsTest, AnInUseUpdateRegistersOnlyItsRenameCommand) {
  BrowserInUse();
  auto list = Build();
  ASSERT_TRUE(list->Do());

  EXPECT_EQ(Clients(L"opv"), L"1.0.0.0");
  EXPECT_EQ(Clients(L"cpv"), std::nullopt);
  EXPECT_EQ(AppCommandLine(), RenameCommand());
  EXPECT_EQ(Clients(L"cmd"), RenameCommand()) << "user level mirrors it";
  EXPECT_EQ(ReadTestFile(state_.target_path().Append(L"new_tresk_proxy.exe")),
            "new proxy");
  EXPECT_EQ(ReadTestFile(state_.target_path().Append(L"tresk_proxy.exe")),
            "old proxy");
  // Nothing of the regular branch.
  EXPECT_EQ(ClientState(L"DowngradeCleanupCommand"), std::nullopt);
  EXPECT_EQ(ClientState(L"CleanInstallRequiredForVersionBelow"), std::nullopt);
  EXPECT_FALSE(KeyExists(root(), 0, GetWerHelperRegistryPath() + L"\\x"));

  list->Rollback();
  EXPECT_EQ(Clients(L"opv"), std::nullopt);
  EXPECT_EQ(AppCommandLine(), std::nullopt);
  EXPECT_EQ(ReadTestFile(source_.Append(L"tresk_proxy.exe")), "new proxy");
}

// The browser runs from the target directory while the install lays the new
// executable beside it; the update then waits for the rename command.
TEST_F(UpdateWorkItemsTest, ARunningBrowserLeavesTheUpdateInUse) {
  test_support::StandInSettings settings;
  settings.stop_event = L"Local\\KestravStandInStop-" +
                        kit::GuidToString(kit::GenerateRandomGuid());
  const kit::OwnedHandle stop(
      ::CreateEventW(nullptr, TRUE, FALSE, settings.stop_event.c_str()));
  ASSERT_TRUE(stop.is_valid());
  ASSERT_TRUE(test_support::InstallStandInBrowser(state_.target_path(),
                                                  settings, "1.0.0.0"));
  const kit::OwnedHandle browser = kit::LaunchProcess(kit::CommandLineArgs(
      state_.target_path().Append(L"kestrav.exe").value()));
  ASSERT_TRUE(browser.is_valid());
  ASSERT_TRUE(test_support::WaitForStandInRuns(state_.target_path(), 1));
  BrowserInUse();

  const bool done = Build()->Do();
  ::SetEvent(stop.get());
  ::WaitForSingleObject(browser.get(), INFINITE);
  ASSERT_TRUE(done);
  EXPECT_EQ(Clients(L"opv"), L"1.0.0.0");
  EXPECT_EQ(AppCommandLine(), RenameCommand());
  EXPECT_EQ(Clients(L"cmd"), RenameCommand());
  EXPECT_EQ(ReadTestFile(state_.target_path().Append(L"new_tresk_proxy.exe")),
            "new proxy");
  EXPECT_EQ(ClientState(L"DowngradeCleanupCommand"), std::nullopt);
  EXPECT_EQ(Clients(L"channel"), std::nullopt);
}

TEST_F(UpdateWorkItemsTest, AClosedBrowserIsUpdatedAtOnce) {
  WriteClients(L"opv", L"0.9.0.0");
  WriteClients(L"cpv", L"0.9.5.0");
  WriteClients(L"cmd", L"old rename");
  ASSERT_TRUE(WriteString(root(), kView, GetAppCommandKeyPath(L"cmd"),
                          L"CommandLine", L"old rename"));
  WriteClients(L"channel", L"stale");
  auto list = Build();
  ASSERT_TRUE(list->Do());

  for (const wchar_t* name : {L"opv", L"cpv", L"cmd", L"channel"}) {
    EXPECT_EQ(Clients(name), std::nullopt) << name;
  }
  EXPECT_EQ(AppCommandLine(), std::nullopt);
  EXPECT_EQ(ReadTestFile(state_.target_path().Append(L"tresk_proxy.exe")),
            "new proxy");
  EXPECT_EQ(ClientState(L"CleanInstallRequiredForVersionBelow"),
            L"85.0.4169.0");
  EXPECT_EQ(ClientState(L"DowngradeCleanupCommand"),
            L"\"" + state_.target_path().value() +
                L"\\2.0.0.0\\Installer\\setup.exe\" "
                L"--cleanup-for-downgrade-version=$1 "
                L"--cleanup-for-downgrade-operation=$2");
  EXPECT_TRUE(
      ReadDword(root(), 0, GetWerHelperRegistryPath(),
                GetWerHelperPath(state_.target_path(), new_).value().c_str())
          .has_value());

  list->Rollback();
  EXPECT_EQ(Clients(L"opv"), L"0.9.0.0");
  EXPECT_EQ(Clients(L"channel"), L"stale");
  EXPECT_EQ(AppCommandLine(), L"old rename");
  EXPECT_EQ(ReadTestFile(state_.target_path().Append(L"tresk_proxy.exe")),
            "old proxy");
}

TEST_F(UpdateWorkItemsTest, TheCriticalVersionIsWrittenOnlyWhenItIsCrossed) {
  struct Case {
    const char* critical;
    std::optional<std::wstring> cpv;
  };
  const Case cases[] = {
      {"1.5.0.0", L"1.5.0.0"},
      {"1.0.0.0", std::nullopt},
      {"3.0.0.0", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.critical);
    WriteClients(L"cpv", L"stale");
    WriteTestFile(source_.Append(L"tresk_proxy.exe"), "new proxy");
    kit::CommandLineArgs command_line(L"setup.exe");
    command_line.AppendSwitch("critical-update-version",
                              kit::ASCIIToWide(c.critical));
    InitialPreferences preferences;
    state_.Initialize(command_line, preferences, installation_state_);
    BrowserInUse();
    ASSERT_TRUE(Build()->Do());
    EXPECT_EQ(Clients(L"cpv"), c.cpv);
  }
}

TEST_F(UpdateWorkItemsTest, ASystemLevelUpdateLeavesTheClientsCommandAlone) {
  test_support::StateOptions options;
  options.system_level = true;
  options.verbose_logging = true;
  Initialize(options);
  WriteClients(L"cmd", L"someone's");
  BrowserInUse();
  ASSERT_TRUE(Build()->Do());
  EXPECT_EQ(AppCommandLine(),
            RenameCommand(L" --system-level --verbose-logging"));
  EXPECT_EQ(Clients(L"cmd"), L"someone's");
  EXPECT_TRUE(
      KeyExists(HKEY_LOCAL_MACHINE, kView, GetClientStateMediumKeyPath()));
}

TEST_F(UpdateWorkItemsTest, AnMsiInstallIsMarkedAndLosesItsOwnEntry) {
  test_support::StateOptions options;
  options.msi = true;
  Initialize(options);
  ASSERT_TRUE(WriteString(root(), kView, GetUninstallRegistryPath(),
                          L"DisplayName", L"Kestrav"));
  auto list = Build();
  const auto items = list->Describe().children;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].log_message, "Could not write MSI marker!");
  EXPECT_TRUE(items[1].best_effort);
  EXPECT_TRUE(items[2].best_effort);
  ASSERT_TRUE(list->Do());
  EXPECT_EQ(ReadDword(root(), kView, GetClientStateKeyPath(), L"msi"), 1u);
  EXPECT_FALSE(KeyExists(root(), kView, GetUninstallRegistryPath()));
}

TEST_F(UpdateWorkItemsTest, AChannelChosenByTheUpdaterIsRecordedAsRead) {
  auto details = install_modes::test_support::DetailsFor(
      install_modes::kStableIndex, L"beta");
  details->set_channel_origin(install_modes::ChannelOrigin::UPDATER);
  details->set_channel_override(L"Beta");
  install_modes::SetInstallDetails(std::move(details));
  auto list = Build();
  const auto items = list->Describe().children;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].kind, "ChannelOverrideWorkItem");
  EXPECT_TRUE(items[1].best_effort);
  ASSERT_TRUE(list->Do());
  EXPECT_EQ(Clients(L"channel"), L"Beta");
}

// The installed version asked for a clean-up below its threshold: the
// installed setup runs it, and reverts it when a later step fails.
TEST_F(UpdateWorkItemsTest, ADowngradeCleansUpAndRevertsWithTheInstall) {
  ASSERT_TRUE(WriteString(root(), kView, GetClientStateKeyPath(),
                          L"CleanInstallRequiredForVersionBelow", L"3.0"));
  ASSERT_TRUE(WriteString(root(), kView, GetClientStateKeyPath(),
                          L"DowngradeCleanupCommand",
                          BuildDowngradeCleanupCommand(
                              kit::PathName(KESTRAV_SETUP_PROGRAM), state_)));
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  const ScopedWorkItemFaultPoint fault(
      WorkItemFaultTiming::kBeforeStep, [](const WorkItem& item) {
        return item.Describe().kind != "MoveTreeWorkItem";
      });
  auto list = Build("3.0.0.0", "2.0.0.0");
  EXPECT_FALSE(list->Do());
  list->Rollback();
  const std::string text = log.text();
  EXPECT_NE(text.find("--cleanup-for-downgrade-version=2.0.0.0 "
                      "--cleanup-for-downgrade-operation=cleanup"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Downgrade cleanup process succeeded"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Downgrade cleanup undo process succeeded"),
            std::string::npos)
      << text;
  // The values of the installed version are back.
  EXPECT_EQ(ClientState(L"CleanInstallRequiredForVersionBelow"), L"3.0");
}

// The two branches as built, before either runs.
TEST_F(UpdateWorkItemsTest, OnlyTheFinishingStepsAreBestEffort) {
  const auto items = Build()->Describe().children;
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, "ConditionalWorkItem");
  ASSERT_EQ(items[0].children.size(), 2u);
  const WorkItemListing& in_use = items[0].children[0];
  const WorkItemListing& regular = items[0].children[1];
  EXPECT_EQ(in_use.log_message, "InUseUpdateWorkItemList");
  EXPECT_EQ(regular.log_message, "RegularUpdateWorkItemList");
  for (const WorkItemListing& item : in_use.children) {
    EXPECT_FALSE(item.best_effort) << item.kind;
  }
  int best_effort = 0;
  for (const WorkItemListing& item : regular.children) {
    if (item.best_effort) ++best_effort;
  }
  // The error-reporting key and value, and the experiment labels.
  EXPECT_EQ(best_effort, 3);
  EXPECT_EQ(in_use.children.back().kind, "MoveTreeWorkItem");
  EXPECT_EQ(regular.children.back().kind, "MoveTreeWorkItem");
}

}  // namespace
}  // namespace installer
