#include "installer/setup/rename/rename_executables_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/testing/install_list_test_base_win.h"
#include "installer/setup/update_items/helper_paths.h"
#include "installer/setup/update_items/wer_helper_items_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/app_command_win.h"
#include "installer/util/testing/registry_test_util_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "installer/util/work_items/work_item_fault_point.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/version_number.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

using install_modes::test_support::KeyExists;
using install_modes::test_support::WriteString;
using test_support::ReadTestFile;
using test_support::WriteTestFile;

constexpr REGSAM kView = KEY_WOW64_32KEY;

// An install in a scratch folder, left by an update made while the browser
// ran: the new executables wait beside the old ones, and the values
// that announce the pending swap are registered. Its setup is an image of
// this build's version that cannot be started, so the background deletion is
// only logged.
class RenameExecutablesTest : public test_support::InstallListTestBase {
 public:
  kit::PathName Target(const wchar_t* relative = nullptr) const {
    return relative ? state_.target_path().Append(relative)
                    : state_.target_path();
  }
  // The new version's own setup, which the rename command names.
  kit::PathName Setup() const {
    return Target()
        .Append(KESTRAV_PRODUCT_VERSION)
        .Append(L"Installer\\setup.exe");
  }

 protected:
  void SetUp() override {
    InstallListTestBase::SetUp();
    LayPendingRename(/*system_level=*/false, /*old_proxy=*/true);
  }
  void TearDown() override {
    // The error-reporting key is shared: drop this install's values.
    auto list = WorkItem::CreateWorkItemList();
    for (const bool system_level : {false, true}) {
      InitializeState({.system_level = system_level});
      AddOldWerHelperRegistrationCleanupItems(Root(), Target(), list.get());
    }
    list->Do();
    InstallListTestBase::TearDown();
  }

  // At both levels the rename command was also left as a Clients value, so
  // that its removal at user level only shows.
  void LayPendingRename(bool system_level, bool old_proxy) {
    RemoveProductKeys();
    InitializeState({.system_level = system_level});
    ASSERT_TRUE(kit::RemoveTree(Target()));
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(Setup().DirName(), nullptr));
    ASSERT_TRUE(::CopyFileW(KESTRAV_NEW_BUILD, Setup().value().c_str(), FALSE));
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(Target(L"1.0.0.0"), nullptr));
    WriteTestFile(Target(L"1.0.0.0\\payload.dll"), "old payload");
    WriteTestFile(Target(L"kestrav.exe"), "old browser");
    WriteTestFile(Target(L"new_tresk.exe"), "new browser");
    if (old_proxy) WriteTestFile(Target(L"tresk_proxy.exe"), "old proxy");
    WriteTestFile(Target(L"new_tresk_proxy.exe"), "new proxy");

    const std::wstring clients = GetClientsKeyPath();
    const std::wstring rename_command =
        L"\"" + Setup().value() + L"\" --rename-tresk-exe";
    const std::pair<const wchar_t*, std::wstring> values[] = {
        {L"pv", KESTRAV_PRODUCT_VERSION},
        {L"opv", L"1.0.0.0"},
        {L"cpv", KESTRAV_PRODUCT_VERSION},
        {L"cmd", rename_command},
        {L"channel", L"beta"}};
    for (const auto& [name, value] : values) {
      ASSERT_TRUE(WriteString(Root(), kView, clients, name, value));
    }
    ASSERT_TRUE(WriteString(Root(), kView, GetClientStateKeyPath(),
                            L"UninstallString",
                            L"\"" + Setup().value() + L"\" --uninstall"));
    auto list = WorkItem::CreateWorkItemList();
    AppCommand(L"cmd", rename_command)
        .AddCreateAppCommandWorkItems(Root(), list.get());
    ASSERT_TRUE(list->Do());
    // The state of a run of that level, with the product installed.
    InitializeState({.system_level = system_level});
  }

  HKEY Root() const { return state_.root_key(); }

  std::optional<std::wstring> ClientsValue(const wchar_t* name) const {
    return ReadString(Root(), kView, GetClientsKeyPath(), name);
  }
  InstallStatus Rename() {
    return RenameExecutables(Setup(), installation_state_, state_);
  }

  // The scratch folders, the product's keys and this install's error
  // reporting helper, as text.
  std::string Snapshot() const {
    std::string text;
    for (const auto& [path, contents] :
         test_support::SnapshotTree(scratch_.path())) {
      text += kit::WideToUTF8(path) + " = " + contents + "\n";
    }
    for (const std::wstring& key :
         {GetClientsKeyPath(), GetClientStateKeyPath()}) {
      text += test_support::DumpRegistryTree(Root(), key, kView);
    }
    text += ReadDword(Root(), 0, GetWerHelperRegistryPath(),
                      WerHelper().value().c_str())
                ? "helper registered"
                : "no helper";
    return text;
  }
  kit::PathName WerHelper() const {
    return GetWerHelperPath(
        Target(), kit::VersionNumber(kit::WideToUTF8(KESTRAV_PRODUCT_VERSION)));
  }
};

TEST_F(RenameExecutablesTest,
       SwapsTheWaitingExecutablesAndEndsThePendingUpdate) {
  struct Case {
    bool system_level;
    bool old_proxy;
  };
  for (const Case& c :
       {Case{false, true}, Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "system level " << c.system_level
                                    << ", old proxy " << c.old_proxy);
    LayPendingRename(c.system_level, c.old_proxy);
    kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);

    EXPECT_EQ(Rename(), kRenameDone) << log.text();

    EXPECT_EQ(ReadTestFile(Target(L"kestrav.exe")), "new browser");
    EXPECT_EQ(ReadTestFile(Target(L"tresk_proxy.exe")), "new proxy");
    for (const wchar_t* gone : {L"new_tresk.exe", L"new_tresk_proxy.exe",
                                L"old_tresk.exe", L"old_tresk_proxy.exe"}) {
      EXPECT_FALSE(kit::PathExists(Target(gone))) << kit::WideToUTF8(gone);
    }
    EXPECT_FALSE(kit::PathExists(Target().DirName().Append(L"Temp")));
    // The old version is the background deletion's to remove.
    EXPECT_TRUE(kit::PathExists(Target(L"1.0.0.0\\payload.dll")));

    for (const wchar_t* gone : {L"opv", L"cpv", L"channel"}) {
      EXPECT_EQ(ClientsValue(gone), std::nullopt) << kit::WideToUTF8(gone);
    }
    EXPECT_EQ(ClientsValue(L"cmd").has_value(), c.system_level);
    EXPECT_EQ(ClientsValue(L"pv"), KESTRAV_PRODUCT_VERSION);
    EXPECT_FALSE(KeyExists(Root(), kView, GetAppCommandKeyPath(L"cmd")));
    // What every finished update of this version leaves for the next one.
    const std::optional<std::wstring> cleanup = ReadString(
        Root(), kView, GetClientStateKeyPath(), L"DowngradeCleanupCommand");
    ASSERT_TRUE(cleanup);
    EXPECT_NE(cleanup->find(Setup().value()), std::wstring::npos);
    EXPECT_TRUE(ReadDword(Root(), 0, GetWerHelperRegistryPath(),
                          WerHelper().value().c_str()));

    EXPECT_NE(log.text().find("--delete-old-versions"), std::string::npos);
    EXPECT_NE(log.text().find("Failed to launch"), std::string::npos);
    EXPECT_NE(log.text().find(
                  "Deleting temporary directory " +
                  kit::WideToUTF8(Target().DirName().Append(L"Temp").value())),
              std::string::npos);
  }
}

TEST_F(RenameExecutablesTest, AMissingNewBrowserPutsTheOldOneBack) {
  ASSERT_TRUE(kit::RemoveFile(Target(L"new_tresk.exe")));
  const std::string before = Snapshot();
  kit::test_support::ScopedLogCapture log;

  EXPECT_EQ(Rename(), kRenameFailed);

  EXPECT_EQ(ReadTestFile(Target(L"kestrav.exe")), "old browser");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_NE(log.text().find(
                "Renaming of executables failed. Rolling back any changes."),
            std::string::npos);
}

// Every step that can fail the swap, made to fail after it acted, leaves the
// install and its values exactly as they were; the steps that may fail (the
// old executables' deletion, the error-reporting helper) leave the swap done.
TEST_F(RenameExecutablesTest, AFailureAtAnyStepIsUndoneExactly) {
  int steps_in_all = 0;
  {
    ScopedWorkItemFaultPoint counter(WorkItemFaultTiming::kBeforeStep,
                                     [&](const WorkItem&) {
                                       ++steps_in_all;
                                       return true;
                                     });
    kit::test_support::ScopedLogCapture quiet;
    ASSERT_EQ(Rename(), kRenameDone);
  }
  ASSERT_GT(steps_in_all, 8);

  int failures = 0;
  for (int failing = 1; failing <= steps_in_all; ++failing) {
    SCOPED_TRACE(testing::Message() << "step " << failing);
    LayPendingRename(/*system_level=*/false, /*old_proxy=*/true);
    const std::string before = Snapshot();
    int step = 0;
    ScopedWorkItemFaultPoint fault(
        WorkItemFaultTiming::kAfterStep,
        [&](const WorkItem&) { return ++step != failing; });
    kit::test_support::ScopedLogCapture quiet;
    const InstallStatus status = Rename();
    if (status == kRenameDone) {
      EXPECT_EQ(ReadTestFile(Target(L"kestrav.exe")), "new browser");
      continue;
    }
    ++failures;
    EXPECT_EQ(status, kRenameFailed);
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_GT(failures, 8);
}

TEST_F(RenameExecutablesTest, WhatCannotStartChangesNothing) {
  struct Case {
    const char* name;
    void (*prepare)(RenameExecutablesTest& test);
    std::string line;
  };
  const Case cases[] = {
      {"a file where the temporary directory goes",
       [](RenameExecutablesTest& test) {
         WriteTestFile(test.Target().DirName().Append(L"Temp"), "in the way");
       },
       "Failed to create Temp directory " +
           kit::WideToUTF8(Target().DirName().Append(L"Temp").value())},
      {"a setup without a version",
       [](RenameExecutablesTest& test) {
         WriteTestFile(test.Setup(), "setup");
       },
       "Failed to extract product version from " +
           kit::WideToUTF8(Setup().value())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayPendingRename(/*system_level=*/false, /*old_proxy=*/true);
    c.prepare(*this);
    const std::string before = Snapshot();
    kit::test_support::ScopedLogCapture log;

    EXPECT_EQ(Rename(), kRenameFailed);

    EXPECT_EQ(Snapshot(), before);
    EXPECT_NE(log.text().find(c.line), std::string::npos) << log.text();
    kit::RemoveFile(Target().DirName().Append(L"Temp"));
  }
}

// No folder to install in could be found: nothing is looked for, or made,
// in the current directory.
TEST_F(RenameExecutablesTest, NoInstallDirectoryIsRefused) {
  const InstallerState no_target;
  const std::string before = Snapshot();
  kit::test_support::ScopedLogCapture log;

  EXPECT_EQ(RenameExecutables(Setup(), installation_state_, no_target),
            kRenameFailed);

  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(log.text(), "No install directory to rename the executables in.\n");
}

}  // namespace
}  // namespace installer
