#include "installer/setup/work_list/install_work_list_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "install_modes/install_util.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/state/install_params_win.h"
#include "installer/setup/testing/install_list_test_base_win.h"
#include "installer/setup/testing/stand_in_browser_win.h"
#include "installer/setup/update_items/helper_paths.h"
#include "installer/setup/update_items/notification_items_win.h"
#include "installer/setup/update_items/update_work_items_win.h"
#include "installer/setup/update_items/wer_helper_items_win.h"
#include "installer/setup/vpn_services/vpn_helper_service_win.h"
#include "installer/setup/vpn_services/wireguard_service_win.h"
#include "installer/setup/work_list/active_setup_items_win.h"
#include "installer/setup/work_list/client_state_items_win.h"
#include "installer/setup/work_list/uninstall_entry_win.h"
#include "installer/util/operations/install_identity_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_paths/product_service_names.h"
#include "installer/util/product_state/app_command_win.h"
#include "installer/util/service_item/install_service_work_item_win.h"
#include "installer/util/testing/registry_test_util_win.h"
#include "installer/util/testing/service_config_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "installer/util/testing/work_item_test_support.h"
#include "installer/util/work_items/work_item_conditions_win.h"
#include "installer/util/work_items/work_item_fault_point.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_path_acl_win.h"
#include "kit/testing/forwarding_service_control_manager_win.h"
#include "kit/testing/recording_service_control_manager_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/version_number.h"
#include "kit/win/file_util.h"
#include "kit/win/guid_string.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"
#include "kit/win/path_acl.h"
#include "kit/win/random_guid.h"
#include "kit/win/registry_key.h"
#include "kit/win/service_control_manager.h"
#include "vpn/common/testing/vpn_names_lock_win.h"
#include "vpn/common/vpn_helper_service_names.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/vpn_service_storage_win.h"

namespace installer {
namespace {

using test_support::LeafFaultCounter;
using test_support::ReadTestFile;
using test_support::SnapshotTree;
using test_support::StateOptions;
using test_support::TreeSnapshot;
using test_support::WriteTestFile;
using ::testing::ElementsAreArray;

std::vector<std::string> Concat(
    std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const std::vector<std::string>& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

constexpr wchar_t kVpnRunKeyPath[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class InstallWorkListTest : public test_support::InstallListTestBase {
 protected:
  void SetUp() override {
    InstallListTestBase::SetUp();
    scratch_text_ = kit::WideToUTF8(scratch_.path().value());
  }

  // A payload of `version` unpacked beside a setup, with its archive in the
  // temp directory or beside the setup.
  void Unpack(const char* version, bool archive_in_temp) {
    new_version_ = kit::VersionNumber(version);
    ASSERT_TRUE(kit::RemoveTree(scratch_.Append(L"unpack")));
    const kit::PathName version_dir = source_.Append(kit::ASCIIToWide(version));
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(version_dir, nullptr));
    WriteTestFile(version_dir.Append(L"payload.dll"),
                  std::string("payload ") + version);
    WriteTestFile(source_.Append(L"kestrav.exe"),
                  std::string("browser ") + version);
    WriteTestFile(source_.Append(L"tresk_proxy.exe"),
                  std::string("proxy ") + version);
    ::CreateDirectoryW(setup_.DirName().value().c_str(), nullptr);
    WriteTestFile(setup_, std::string("setup ") + version);
    const kit::PathName archive = archive_in_temp
                                      ? temp_.Append(L"tresk.7z")
                                      : setup_.DirName().Append(L"tresk.7z");
    ::CreateDirectoryW(archive.DirName().value().c_str(), nullptr);
    WriteTestFile(archive, std::string("archive ") + version);
    state_.set_archive_path(archive);
  }

  InstallParams Params() {
    return InstallParams{state_, installation_state_, setup_, current_, source_,
                         temp_,  new_version_,        1234};
  }

  std::unique_ptr<WorkItemList> Build() {
    auto list = WorkItem::CreateWorkItemList();
    BuildInstallWorkItems(Params(), list.get());
    return list;
  }

  // One line per item of `list`: kind, flags, log message (scratch paths
  // shown from "~") and nested items.
  std::string Format(const WorkItemListing& item) const {
    std::string text = item.kind;
    if (item.best_effort) text += " best-effort";
    if (!item.rollback_enabled) text += " no-rollback";
    if (!item.log_message.empty()) {
      std::string message = item.log_message;
      for (size_t at = message.find(scratch_text_); at != std::string::npos;
           at = message.find(scratch_text_)) {
        message.replace(at, scratch_text_.size(), "~");
      }
      text += " \"" + message + "\"";
    }
    if (!item.children.empty()) {
      text += " (";
      for (size_t i = 0; i < item.children.size(); ++i) {
        if (i) text += ", ";
        text += Format(item.children[i]);
      }
      text += ")";
    }
    return text;
  }
  std::vector<std::string> Lines(const WorkItem& list) const {
    std::vector<std::string> lines;
    for (const WorkItemListing& item : list.Describe().children) {
      lines.push_back(Format(item));
    }
    return lines;
  }
  // The lines of what `add` appends to an empty list.
  std::vector<std::string> Group(
      const std::function<void(WorkItemList*)>& add) const {
    auto list = WorkItem::CreateWorkItemList();
    add(list.get());
    return Lines(*list);
  }
  // The groups of items 17 to 25 for the current parameters.
  std::vector<std::string> Registrations(bool first_install) {
    const InstallParams params = Params();
    return Concat(
        {Group([&](WorkItemList* l) { AddUninstallEntryWorkItems(params, l); }),
         Group([&](WorkItemList* l) {
           AddActiveSetupWorkItems(state_, new_version_, l);
         }),
         Group([&](WorkItemList* l) {
           AddOsUpgradeWorkItems(state_, setup_, new_version_, l);
         }),
         {first_install ? "CallbackWorkItem \"AddFirewallRules\""
                        : "CallbackWorkItem no-rollback \"AddFirewallRules\""},
         Group([&](WorkItemList* l) {
           AddNativeNotificationWorkItems(
               state_.root_key(),
               GetNotificationHelperPath(Target(), new_version_), l);
         }),
         Group([&](WorkItemList* l) {
           AddUpdateDowngradeVersionItem(state_.root_key(), current_,
                                         new_version_, l);
         }),
         Group([&](WorkItemList* l) { AddUpdateBrandCodeWorkItem(state_, l); }),
         Group([&](WorkItemList* l) { AddUpdateWorkItems(params, l); })});
  }

  kit::PathName Target(std::wstring_view relative = {}) const {
    return relative.empty() ? state_.target_path()
                            : state_.target_path().Append(relative);
  }
  // The keys, values and the service the list writes, as text.
  std::string Dump() const {
    const HKEY root = state_.root_key();
    std::string dump;
    for (const std::wstring& key :
         {GetClientsKeyPath(), GetClientStateKeyPath(),
          GetUninstallRegistryPath()}) {
      dump += test_support::DumpRegistryTree(root, key, KEY_WOW64_32KEY);
    }
    dump += test_support::DumpRegistryTree(
        HKEY_LOCAL_MACHINE, GetClientStateMediumKeyPath(), KEY_WOW64_32KEY);
    dump += test_support::DumpRegistryTree(HKEY_LOCAL_MACHINE,
                                           GetActiveSetupPath(), 0);
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      dump +=
          test_support::DumpRegistryTree(root, GetClsidRegistryPath(), view);
    }
    for (const std::wstring& name : WerHelperValues()) {
      dump += kit::WideToUTF8(name) + "\n";
    }
    return dump + kit::WideToUTF8(test_support::QueryServiceBinaryPath(
                      GetElevationServiceName()));
  }
  // The error-reporting values of this install (their key is shared).
  std::vector<std::wstring> WerHelperValues() const {
    const kit::RegistryKey key(state_.root_key(), GetWerHelperRegistryPath(),
                               KEY_QUERY_VALUE);
    std::vector<std::wstring> names;
    std::vector<std::wstring> mine;
    if (key.Valid()) key.GetValueNames(&names);
    for (const std::wstring& name : names) {
      if (IsVersionedWerHelperPath(Target(), name)) mine.push_back(name);
    }
    return mine;
  }
  std::optional<std::wstring> Clients(const wchar_t* name) const {
    return ReadString(state_.root_key(), KEY_WOW64_32KEY, GetClientsKeyPath(),
                      name);
  }
  std::optional<std::wstring> ClientState(const wchar_t* name) const {
    return ReadString(state_.root_key(), KEY_WOW64_32KEY,
                      GetClientStateKeyPath(), name);
  }
  std::optional<std::wstring> RenameAppCommand() const {
    return ReadString(state_.root_key(), KEY_WOW64_32KEY,
                      GetAppCommandKeyPath(L"cmd"), L"CommandLine");
  }

  // Installs `version` for real and records it as the current version.
  void InstallForReal(const char* version) {
    Unpack(version, /*archive_in_temp=*/true);
    auto list = Build();
    ASSERT_TRUE(list->Do());
    current_ = new_version_;
    list.reset();
    ASSERT_TRUE(kit::RemoveTree(temp_));
  }

  kit::test_support::FakePathAcl acl_;
  kit::ScopedPathAclOverride acl_override_{&acl_};
  std::string scratch_text_;
  kit::PathName setup_ = scratch_.Append(L"setup\\setup.exe");
  const kit::PathName temp_ = scratch_.Append(L"work");
  const kit::PathName source_ = scratch_.Append(L"unpack\\Tresk-bin");
  kit::VersionNumber current_;
  kit::VersionNumber new_version_;
};

TEST(ClientsLanguageValueTest, OnlyEnUsIsCutToItsFirstTwoCharacters) {
  struct {
    const wchar_t* tag;
    const wchar_t* expected;
  } const kCases[] = {
      {L"en-us", L"en"},    {L"EN-US", L"EN"}, {L"En-uS", L"En"},
      {L"en-gb", L"en-gb"}, {L"fr", L"fr"},    {L"en-us-x", L"en-us-x"},
      {L"", L""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ClientsLanguageValue(c.tag), c.expected) << c.tag;
  }
}

TEST_F(InstallWorkListTest, AFirstUserLevelInstallLaysTheVersionDown) {
  InitializeState({});
  Unpack("91.0.0.0", /*archive_in_temp=*/false);
  auto list = Build();
  const std::vector<std::string> expected = Concat({
      {
          "CreateDirWorkItem \"~\\work\"",
          "CreateDirWorkItem \"~\\Local\\nimbrook\\Kestrav\\Application\"",
          "CallbackWorkItem best-effort no-rollback \"GrantCapabilityAccess\"",
          "CreateDirWorkItem "
          "\"~\\Local\\nimbrook\\Kestrav\\Application\\SetupMetrics\"",
          "MoveTreeWorkItem \"~\\unpack\\Tresk-bin\\91.0.0.0 -> "
          "~\\Local\\nimbrook\\Kestrav\\Application\\91.0.0.0\"",
          "CreateDirWorkItem "
          "\"~\\Local\\nimbrook\\Kestrav\\Application\\91.0.0.0\\Installer\"",
          "CopyTreeWorkItem \"~\\setup\\setup.exe -> "
          "~\\Local\\nimbrook\\Kestrav\\Application\\91.0.0.0\\Installer\\"
          "setup.exe\"",
          "CopyTreeWorkItem \"~\\setup\\tresk.7z -> "
          "~\\Local\\nimbrook\\Kestrav\\Application\\91.0.0.0\\Installer\\"
          "tresk.7z\"",
          "ConditionalWorkItem \"BrowserInUse\" (WorkItemList "
          "(MoveTreeWorkItem "
          "\"~\\unpack\\Tresk-bin\\kestrav.exe -> "
          "~\\Local\\nimbrook\\Kestrav\\Application\\new_tresk.exe\"), "
          "WorkItemList (DeleteTreeWorkItem "
          "\"~\\Local\\nimbrook\\Kestrav\\Application\\new_tresk.exe\", "
          "MoveTreeWorkItem \"~\\unpack\\Tresk-bin\\kestrav.exe -> "
          "~\\Local\\nimbrook\\Kestrav\\Application\\kestrav.exe\"))",
          "CreateRegKeyWorkItem \"Clients\"",
          "SetRegValueWorkItem \"Clients name\"",
          "DeleteRegValueWorkItem \"Clients oopcrashes\"",
          "SetRegValueWorkItem \"Clients lang\"",
          "SetRegValueWorkItem \"Clients pv\"",
          "DeleteTreeWorkItem best-effort "
          "\"~\\Local\\nimbrook\\Kestrav\\Application\\old_tresk.exe\"",
          "DeleteTreeWorkItem \"~\\Local\\nimbrook\\Kestrav\\Application\\"
          "tresk.VisualElementsManifest.xml\"",
          "ConditionalWorkItem \"VisualElementsDirectoryExists\" "
          "(GenerateVisualElementsManifestWorkItem)",
      },
      Registrations(/*first_install=*/true),
  });
  EXPECT_THAT(Lines(*list), ElementsAreArray(expected));
}

TEST_F(InstallWorkListTest, ASystemLevelUpdateAddsItsOwnItems) {
  InitializeState({.system_level = true});
  current_ = kit::VersionNumber("90.0.0.0");
  Unpack("91.0.0.0", /*archive_in_temp=*/true);
  const std::vector<std::string> lines = Lines(*Build());
  const std::string target = "~\\Programs\\nimbrook\\Kestrav\\Application";
  const std::string installer = target + "\\91.0.0.0\\Installer";
  const std::vector<std::string> expected = Concat({
      {
          "CreateDirWorkItem \"~\\work\"",
          "CreateDirWorkItem \"" + target + "\"",
          "CallbackWorkItem best-effort no-rollback \"GrantCapabilityAccess\"",
          "CreateDirWorkItem \"" + target + "\\SetupMetrics\"",
          "CallbackWorkItem best-effort no-rollback \"GrantMetricsDirAccess\"",
          "DeleteTreeWorkItem best-effort no-rollback \"" + target +
              "\\90.0.0.0\\Installer\\tresk.7z\"",
          "MoveTreeWorkItem \"~\\unpack\\Tresk-bin\\91.0.0.0 -> " + target +
              "\\91.0.0.0\"",
          "CreateDirWorkItem \"" + installer + "\"",
          "CopyTreeWorkItem \"~\\setup\\setup.exe -> " + installer +
              "\\setup.exe\"",
          "CopyTreeWorkItem \"~\\setup\\setup.exe -> " + installer +
              "\\trskstp.exe\"",
          // Unpacked into the temp directory: moved, not copied.
          "MoveTreeWorkItem \"~\\work\\tresk.7z -> " + installer +
              "\\tresk.7z\"",
          "InstallServiceWorkItem \"" + target +
              "\\91.0.0.0\\elevation_service.exe\"",
      },
  });
  ASSERT_GT(lines.size(), expected.size());
  EXPECT_THAT(
      std::vector<std::string>(lines.begin(), lines.begin() + expected.size()),
      ElementsAreArray(expected));
  // No "lang" at system level.
  EXPECT_THAT(lines, ::testing::Not(::testing::Contains(
                         "SetRegValueWorkItem \"Clients lang\"")));
  const std::vector<std::string> registrations =
      Registrations(/*first_install=*/false);
  EXPECT_THAT(
      std::vector<std::string>(lines.end() - registrations.size(), lines.end()),
      ElementsAreArray(registrations));
}

// Items 21 and 25 as they stand in the list: the notification activator
// follows the firewall item, and the update's end closes the list.
TEST_F(InstallWorkListTest, TheListEndsWithTheHelpersAndTheUpdatesEnd) {
  // Drop the earlier registrations in both views, probe, register anew.
  const std::vector<std::string> notification = {
      "DeleteRegKeyWorkItem",         "DeleteRegKeyWorkItem",
      "CallbackWorkItem best-effort", "CreateRegKeyWorkItem",
      "SetRegValueWorkItem",          "SetRegValueWorkItem",
  };
  // A first install has no "opv" and no critical version. The app command's
  // flags are all off (four deletions); only a user-level install mirrors it
  // as the Clients "cmd" and deletes that again.
  const std::string in_use_start =
      "ConditionalWorkItem (WorkItemList \"InUseUpdateWorkItemList\" "
      "(DeleteRegValueWorkItem, CreateRegKeyWorkItem \"creating AppCommand "
      "registry key\", SetRegValueWorkItem \"setting AppCommand CommandLine "
      "registry value\", DeleteRegValueWorkItem, DeleteRegValueWorkItem, "
      "DeleteRegValueWorkItem, DeleteRegValueWorkItem, ";
  // The channel, the error-reporting DLL (no older one registered), the
  // downgrade clean-up command and threshold, the experiment labels; then
  // "opv", "cpv" and the app command deleted, and the proxy.
  const std::string regular_start =
      "MoveTreeWorkItem), WorkItemList \"RegularUpdateWorkItemList\" "
      "(DeleteRegValueWorkItem, CreateRegKeyWorkItem best-effort, "
      "SetRegValueWorkItem best-effort, SetRegValueWorkItem, "
      "SetRegValueWorkItem, DeleteRegValueWorkItem best-effort, "
      "DeleteRegValueWorkItem, DeleteRegValueWorkItem, DeleteRegKeyWorkItem, ";
  struct Case {
    bool system_level;
    std::vector<std::string> update;
  } const kCases[] = {
      {false,
       {in_use_start + "SetRegValueWorkItem, " + regular_start +
        "DeleteRegValueWorkItem, MoveTreeWorkItem))"}},
      // The ClientStateMedium key follows.
      {true,
       {in_use_start + regular_start + "MoveTreeWorkItem))",
        "CreateRegKeyWorkItem best-effort"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.system_level);
    InitializeState({.system_level = c.system_level});
    Unpack("90.0.0.0", /*archive_in_temp=*/true);
    const std::vector<std::string> lines = Lines(*Build());
    const auto firewall =
        std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
          return line.find("\"AddFirewallRules\"") != std::string::npos;
        });
    ASSERT_NE(firewall, lines.end());
    ASSERT_GE(static_cast<size_t>(lines.end() - firewall),
              1 + notification.size());
    EXPECT_THAT(std::vector<std::string>(firewall + 1,
                                         firewall + 1 + notification.size()),
                ElementsAreArray(notification));
    ASSERT_GE(lines.size(), c.update.size());
    EXPECT_THAT(
        std::vector<std::string>(lines.end() - c.update.size(), lines.end()),
        ElementsAreArray(c.update));
  }
}

TEST_F(InstallWorkListTest, ARepairFromTheStoredArchiveOnlyRegistersAgain) {
  // The stored archive, named as found beside the installed setup, in the
  // case it was written and in another.
  for (const wchar_t* name : {L"tresk.7z", L"TRESK.7Z"}) {
    InitializeState({});
    current_ = kit::VersionNumber("90.0.0.0");
    new_version_ = current_;
    const kit::PathName installer_dir = state_.VersionInstallerDir(current_);
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(installer_dir, nullptr));
    WriteTestFile(installer_dir.Append(L"tresk.7z"), "stored");
    std::wstring spelled = installer_dir.Append(name).value();
    spelled[0] = static_cast<wchar_t>(::towlower(spelled[0]));
    state_.set_archive_path(kit::PathName(spelled));

    // The unpacked archive's proxy, which the last group puts in place.
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(source_, nullptr));
    WriteTestFile(source_.Append(L"tresk_proxy.exe"), "proxy");

    auto list = Build();
    const std::vector<std::string> lines = Lines(*list);
    const std::vector<std::string> registrations =
        Registrations(/*first_install=*/false);
    ASSERT_EQ(lines.size(), 4 + registrations.size());
    EXPECT_THAT(std::vector<std::string>(lines.begin() + 4, lines.end()),
                ElementsAreArray(registrations));
    ASSERT_TRUE(list->Do());
    EXPECT_EQ(ReadTestFile(installer_dir.Append(L"tresk.7z")), "stored");
    ASSERT_TRUE(kit::RemoveTree(Target()));
  }
}

TEST_F(InstallWorkListTest, ASetupStartedFromTheNewInstallerDirIsNotCopied) {
  InitializeState({});
  Unpack("91.0.0.0", /*archive_in_temp=*/false);
  const kit::PathName installer_dir = state_.VersionInstallerDir(new_version_);
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(installer_dir, nullptr));
  setup_ = installer_dir.Append(L"SETUP.EXE");
  WriteTestFile(setup_, "setup");
  for (const std::string& line : Lines(*Build())) {
    EXPECT_EQ(line.find("setup.exe"), std::string::npos) << line;
    EXPECT_EQ(line.find("SETUP.EXE"), std::string::npos) << line;
  }
}

TEST_F(InstallWorkListTest, AFirstInstallThenAnUpdateRunForReal) {
  InitializeState({});
  InstallForReal("90.0.0.0");
  const std::optional<std::wstring> language = ReadString(
      HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetClientsKeyPath(), L"lang");
  EXPECT_EQ(ReadTestFile(Target(L"90.0.0.0\\payload.dll")), "payload 90.0.0.0");
  EXPECT_EQ(ReadTestFile(Target(L"90.0.0.0\\Installer\\setup.exe")),
            "setup 90.0.0.0");
  EXPECT_EQ(ReadTestFile(Target(L"90.0.0.0\\Installer\\tresk.7z")),
            "archive 90.0.0.0");
  EXPECT_EQ(ReadTestFile(Target(L"kestrav.exe")), "browser 90.0.0.0");
  EXPECT_TRUE(kit::DirectoryExists(Target(L"SetupMetrics")));
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetClientsKeyPath(),
                       L"pv"),
            L"90.0.0.0");
  EXPECT_EQ(language, L"en");
  // The app containers' access to the install and its temp directory.
  ASSERT_EQ(acl_.calls().size(), 2u);
  EXPECT_EQ(acl_.calls()[0].path, Target().value());
  EXPECT_EQ(acl_.calls()[1].path, temp_.value());

  // An update over a stale waiting browser and an old manifest keeps the
  // language the user has since chosen.
  ASSERT_TRUE(install_modes::test_support::WriteString(
      HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetClientsKeyPath(), L"lang", L"fr"));
  InitializeState({});
  WriteTestFile(Target(L"new_tresk.exe"), "stale");
  WriteTestFile(Target(L"tresk.VisualElementsManifest.xml"), "old");
  Unpack("91.0.0.0", /*archive_in_temp=*/false);
  auto list = Build();
  ASSERT_TRUE(list->Do());
  EXPECT_FALSE(kit::PathExists(Target(L"90.0.0.0\\Installer\\tresk.7z")));
  EXPECT_EQ(ReadTestFile(Target(L"91.0.0.0\\payload.dll")), "payload 91.0.0.0");
  EXPECT_EQ(ReadTestFile(Target(L"91.0.0.0\\Installer\\tresk.7z")),
            "archive 91.0.0.0");
  // An archive beside setup stays there.
  EXPECT_EQ(ReadTestFile(setup_.DirName().Append(L"tresk.7z")),
            "archive 91.0.0.0");
  EXPECT_EQ(ReadTestFile(Target(L"kestrav.exe")), "browser 91.0.0.0");
  EXPECT_FALSE(kit::PathExists(Target(L"new_tresk.exe")));
  EXPECT_FALSE(kit::PathExists(Target(L"tresk.VisualElementsManifest.xml")));
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetClientsKeyPath(),
                       L"pv"),
            L"91.0.0.0");
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetClientsKeyPath(),
                       L"lang"),
            L"fr");
}

// The browser runs from the target directory while the update lays the new
// executable beside it: the update waits for the rename command, and nothing
// that finishes an update is done yet.
TEST_F(InstallWorkListTest, AnUpdateOfARunningBrowserEndsInUse) {
  InitializeState({});
  InstallForReal("90.0.0.0");
  const std::optional<std::wstring> cleanup_command =
      ClientState(L"DowngradeCleanupCommand");
  ASSERT_TRUE(cleanup_command);
  test_support::StandInSettings settings;
  settings.stop_event = L"Local\\KestravInstallListStop-" +
                        kit::GuidToString(kit::GenerateRandomGuid());
  const kit::OwnedHandle stop(
      ::CreateEventW(nullptr, TRUE, FALSE, settings.stop_event.c_str()));
  ASSERT_TRUE(stop.is_valid());
  ASSERT_TRUE(test_support::InstallStandInBrowser(Target(), settings));
  const std::string running = ReadTestFile(Target(L"kestrav.exe"));
  const kit::OwnedHandle browser =
      kit::LaunchProcess(kit::CommandLineArgs(Target(L"kestrav.exe").value()));
  ASSERT_TRUE(browser.is_valid());
  ASSERT_TRUE(test_support::WaitForStandInRuns(Target(), 1));

  InitializeState({});
  Unpack("91.0.0.0", /*archive_in_temp=*/true);
  auto list = Build();
  const bool done = list->Do();
  ::SetEvent(stop.get());
  ::WaitForSingleObject(browser.get(), INFINITE);
  ASSERT_TRUE(done);
  EXPECT_EQ(ReadTestFile(Target(L"new_tresk.exe")), "browser 91.0.0.0");
  EXPECT_EQ(ReadTestFile(Target(L"kestrav.exe")), running);

  const std::wstring rename =
      L"\"" + Target(L"91.0.0.0\\Installer\\setup.exe").value() +
      L"\" --rename-tresk-exe";
  EXPECT_EQ(Clients(L"opv"), L"90.0.0.0");
  EXPECT_EQ(Clients(L"cpv"), std::nullopt);
  EXPECT_EQ(RenameAppCommand(), rename);
  EXPECT_EQ(Clients(L"cmd"), rename);
  EXPECT_EQ(ReadTestFile(Target(L"new_tresk_proxy.exe")), "proxy 91.0.0.0");
  EXPECT_EQ(ReadTestFile(Target(L"tresk_proxy.exe")), "proxy 90.0.0.0");
  // The installed version's finishing values and registrations stay.
  EXPECT_EQ(ClientState(L"DowngradeCleanupCommand"), cleanup_command);
  EXPECT_EQ(
      WerHelperValues(),
      std::vector<std::wstring>{
          GetWerHelperPath(Target(), kit::VersionNumber("90.0.0.0")).value()});
}

TEST_F(InstallWorkListTest, AnUpdateOfAClosedBrowserIsFinishedAtOnce) {
  InitializeState({});
  InstallForReal("90.0.0.0");
  // What an earlier in-use update left for its rename command.
  for (const wchar_t* name : {L"opv", L"cpv", L"cmd"}) {
    ASSERT_TRUE(install_modes::test_support::WriteString(
        HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetClientsKeyPath(), name, L"x"));
  }
  ASSERT_TRUE(install_modes::test_support::WriteString(
      HKEY_CURRENT_USER, KEY_WOW64_32KEY, GetAppCommandKeyPath(L"cmd"),
      L"CommandLine", L"x"));

  InitializeState({});
  Unpack("91.0.0.0", /*archive_in_temp=*/true);
  ASSERT_TRUE(Build()->Do());
  for (const wchar_t* name : {L"opv", L"cpv", L"cmd"}) {
    EXPECT_EQ(Clients(name), std::nullopt) << kit::WideToUTF8(name);
  }
  EXPECT_EQ(RenameAppCommand(), std::nullopt);
  EXPECT_EQ(ReadTestFile(Target(L"tresk_proxy.exe")), "proxy 91.0.0.0");
  EXPECT_FALSE(kit::PathExists(Target(L"new_tresk_proxy.exe")));
  EXPECT_EQ(ClientState(L"DowngradeCleanupCommand"),
            L"\"" + Target(L"91.0.0.0\\Installer\\setup.exe").value() +
                L"\" --cleanup-for-downgrade-version=$1 "
                L"--cleanup-for-downgrade-operation=$2");
  EXPECT_EQ(ClientState(L"CleanInstallRequiredForVersionBelow"),
            L"85.0.4169.0");
  // Only the new version's error-reporting DLL is left registered.
  EXPECT_EQ(WerHelperValues(),
            std::vector<std::wstring>{
                GetWerHelperPath(Target(), new_version_).value()});
  // The notification helper of the new version serves the activator.
  const std::wstring helper =
      GetNotificationHelperPath(Target(), new_version_).value();
  const std::wstring server = GetClsidRegistryPath() + L"\\LocalServer32";
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, 0, server, L""),
            L"\"" + helper + L"\"");
  EXPECT_EQ(ReadString(HKEY_CURRENT_USER, 0, server, L"ServerExecutable"),
            helper);
}

// The installed version asked for a clean install below
// "CleanInstallRequiredForVersionBelow": a downgrade under it runs that
// version's own setup to clean up, and again to revert when a later item
// fails.
TEST_F(InstallWorkListTest, ADowngradeBelowTheThresholdRunsTheCleanupChild) {
  InitializeState({});
  Unpack("90.0.0.0", /*archive_in_temp=*/true);
  ASSERT_TRUE(::CopyFileW(KESTRAV_SETUP_PROGRAM, setup_.value().c_str(),
                          /*bFailIfExists=*/FALSE));
  ASSERT_TRUE(Build()->Do());
  current_ = new_version_;
  ASSERT_TRUE(kit::RemoveTree(temp_));

  InitializeState({});
  Unpack("80.0.0.0", /*archive_in_temp=*/true);
  const std::string installed_setup =
      kit::WideToUTF8(Target(L"90.0.0.0\\Installer\\setup.exe").value());
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  auto list = Build();
  bool done = true;
  {
    // Every step after the clean-up fails.
    ScopedWorkItemFaultPoint fault(
        WorkItemFaultTiming::kBeforeStep, [&log](const WorkItem&) {
          return log.text().find("Downgrade cleanup process succeeded") ==
                 std::string::npos;
        });
    done = list->Do();
  }
  list->Rollback();
  EXPECT_FALSE(done);
  const std::string text = log.text();
  EXPECT_NE(
      text.find("Launching downgrade cleanup process: \"" + installed_setup +
                "\" --cleanup-for-downgrade-version=80.0.0.0 "
                "--cleanup-for-downgrade-operation=cleanup"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("Downgrade cleanup process succeeded"), std::string::npos)
      << text;
  EXPECT_NE(text.find("--cleanup-for-downgrade-operation=revert"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Downgrade cleanup undo process succeeded"),
            std::string::npos)
      << text;
  EXPECT_EQ(Clients(L"pv"), L"90.0.0.0");
}

// What a system-level list installed of the elevation service, gone for the
// next test.
void RemoveElevationService() {
  const std::wstring name = GetElevationServiceName();
  if (test_support::QueryServiceBinaryPath(name) == L"(missing)") return;
  InstallServiceWorkItem::DeleteService(name, GetClientStateKeyPath(),
                                        {install_modes::GetElevatorClsid()},
                                        {install_modes::GetElevatorIid()});
}

// Against Wine's own service manager: the elevation service's fixed names are
// the product's, which the updater keys' lock of the fixture covers.
TEST_F(InstallWorkListTest, ASystemLevelInstallRunsWithItsServiceAndRollsBack) {
  InitializeState({.system_level = true});
  Unpack("91.0.0.0", /*archive_in_temp=*/true);
  const std::wstring service = GetElevationServiceName();
  ASSERT_EQ(test_support::QueryServiceBinaryPath(service), L"(missing)");
  // A failed run leaves no service behind for the next test.
  struct ServiceCleanup {
    ~ServiceCleanup() { RemoveElevationService(); }
  } cleanup;
  auto list = Build();
  ASSERT_TRUE(list->Do());

  EXPECT_EQ(test_support::QueryServiceBinaryPath(service),
            L"\"" + Target(L"91.0.0.0\\elevation_service.exe").value() + L"\"");
  EXPECT_EQ(ReadTestFile(Target(L"91.0.0.0\\Installer\\trskstp.exe")),
            "setup 91.0.0.0");
  EXPECT_TRUE(
      ReadString(HKEY_LOCAL_MACHINE, 0, GetActiveSetupPath(), L"StubPath"));
  EXPECT_FALSE(ReadString(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY,
                          GetClientsKeyPath(), L"lang"));
  // The metrics directory is open to every signed-in user.
  ASSERT_EQ(acl_.calls().size(), 3u);
  EXPECT_EQ(acl_.calls()[2].path, Target(L"SetupMetrics").value());
  EXPECT_EQ(acl_.calls()[2].sids, std::vector<std::wstring>{L"S-1-5-11"});
  EXPECT_EQ(acl_.calls()[2].access_mask, 0x001200C9u);
  EXPECT_EQ(acl_.calls()[2].inheritance,
            static_cast<DWORD>(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE));
  // The machine's notification activator and the updater's per-machine key.
  const std::wstring server = GetClsidRegistryPath() + L"\\LocalServer32";
  EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, 0, server, L"ServerExecutable"),
            GetNotificationHelperPath(Target(), new_version_).value());
  EXPECT_TRUE(install_modes::test_support::KeyExists(
      HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, GetClientStateMediumKeyPath()));

  list->Rollback();
  EXPECT_EQ(test_support::QueryServiceBinaryPath(service), L"(missing)");
  EXPECT_FALSE(
      ReadString(HKEY_LOCAL_MACHINE, 0, GetActiveSetupPath(), L"StubPath"));
  EXPECT_FALSE(kit::PathExists(Target(L"91.0.0.0")));
  EXPECT_FALSE(ReadString(HKEY_LOCAL_MACHINE, 0, server, L"ServerExecutable"));
  EXPECT_FALSE(install_modes::test_support::KeyExists(
      HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, GetClientStateMediumKeyPath()));
}

// The VPN services' state of the channel in force.
struct VpnServicesCleanup {
  static void Remove() {
    for (const std::wstring& name :
         {vpn::GetWireguardServiceName(), vpn::GetVpnHelperServiceName()}) {
      if (test_support::QueryServiceBinaryPath(name) != L"(missing)") {
        InstallServiceWorkItem::DeleteService(name, vpn::GetVpnStorageKeyPath(),
                                              {}, {});
      }
    }
    for (const std::wstring& path :
         {vpn::GetVpnOneTimeCleanupPath(), vpn::GetVpnStorageKeyPath(),
          vpn::GetVpnHelperServiceStoragePath(),
          L"Software\\Classes\\CLSID\\" +
              kit::GuidToString(vpn::GetWireguardServiceClsid()),
          L"Software\\Classes\\AppID\\" +
              kit::GuidToString(vpn::GetWireguardServiceClsid()),
          L"Software\\Classes\\Interface\\" +
              kit::GuidToString(vpn::kWireguardManagerIid),
          L"Software\\Classes\\Interface\\" +
              kit::GuidToString(vpn::kWireguardManager2Iid)}) {
      for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        kit::RegistryKey key(HKEY_LOCAL_MACHINE, path, KEY_ALL_ACCESS | view);
        if (key.Valid()) key.DeleteKeyAndSubkeys();
      }
    }
    kit::RegistryKey run(HKEY_LOCAL_MACHINE, kVpnRunKeyPath, KEY_WRITE);
    if (run.Valid()) run.DeleteValue(vpn::GetWireguardServiceName());
  }
};

// Wine's service manager runs the services; what Wine cannot set (SID type,
// failure actions, trigger) is recorded byte for byte instead.
class VpnServicesWorkListTest : public InstallWorkListTest {
 protected:
  // The fixture holds the VPN names' lock; the names follow the install
  // details that its SetUp puts in place.
  void SetUp() override {
    InstallWorkListTest::SetUp();
    VpnServicesCleanup::Remove();
  }
  void TearDown() override {
    VpnServicesCleanup::Remove();
    // A system-level list installs the elevation service too; the fault
    // sweeps that come later expect none.
    RemoveElevationService();
    InstallWorkListTest::TearDown();
  }
  void InstallServicesOf(const char* version) {
    const auto scm = kit::CreateSystemServiceControlManager();
    kit::ServiceHandle manager(scm.get(),
                               scm->OpenManager(SC_MANAGER_ALL_ACCESS));
    ASSERT_TRUE(manager.is_valid());
    const kit::PathName dir = Target(kit::ASCIIToWide(version));
    for (const auto& [name, program] :
         {std::pair{vpn::GetWireguardServiceName(),
                    GetWireguardServiceExecutablePath(dir)},
          std::pair{vpn::GetVpnHelperServiceName(),
                    GetVpnHelperServiceExecutablePath(dir)}}) {
      const std::wstring command = L"\"" + program.value() + L"\"";
      kit::ServiceHandle service(
          scm.get(), scm->Create(manager.get(), name.c_str(), name.c_str(),
                                 SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                 SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                 command.c_str(), nullptr));
      ASSERT_TRUE(service.is_valid());
    }
  }
  void SetCleanupDone() {
    kit::RegistryKey marker;
    ASSERT_EQ(marker.Create(HKEY_LOCAL_MACHINE, vpn::GetVpnOneTimeCleanupPath(),
                            KEY_ALL_ACCESS),
              ERROR_SUCCESS);
    ASSERT_EQ(marker.WriteDwordValue(L"ran", 1), ERROR_SUCCESS);
  }
  std::wstring Quoted(const kit::PathName& path) const {
    return L"\"" + path.value() + L"\"";
  }
  void ExpectServicesOf(const char* version) const {
    const kit::PathName dir = Target(kit::ASCIIToWide(version));
    EXPECT_EQ(
        test_support::QueryServiceBinaryPath(vpn::GetWireguardServiceName()),
        Quoted(GetWireguardServiceExecutablePath(dir)));
    EXPECT_EQ(
        test_support::QueryServiceBinaryPath(vpn::GetVpnHelperServiceName()),
        Quoted(GetVpnHelperServiceExecutablePath(dir)));
  }
  std::vector<std::wstring> ExpectedSettings() const {
    std::wstring data;
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    for (wchar_t c : vpn::GetVpnEntryNameWide()) {
      data += kHex[(c >> 4) & 0xF];
      data += kHex[c & 0xF];
      data += L"00";
    }
    const std::wstring helper = vpn::GetVpnHelperServiceName();
    return {L"SetFailureActions " + helper +
                L" reset=0 reboot= command= actions=1/1,1/1,0/1",
            L"SetTriggerInfo " + helper +
                L" 20/1/{FBCFAC3F-8459-419F-8E48-1F0B49CDB85E} 2:" + data +
                L"0000",
            L"SetServiceSidType " + vpn::GetWireguardServiceName() + L" 1"};
  }

  kit::test_support::RecordingServiceControlManager recorder_;
  kit::ScopedServiceControlManagerOverride scm_override_{[this] {
    return std::make_unique<kit::test_support::ForwardingServiceControlManager>(
        &recorder_);
  }};
};

TEST_F(VpnServicesWorkListTest, ASystemLevelUpdateMovesBothServicesToTheNew) {
  InitializeState({.system_level = true});
  current_ = kit::VersionNumber("90.0.0.0");
  InstallServicesOf("90.0.0.0");
  SetCleanupDone();
  Unpack("91.0.0.0", /*archive_in_temp=*/true);

  auto list = Build();
  ASSERT_TRUE(list->Do());

  ExpectServicesOf("91.0.0.0");
  EXPECT_EQ(recorder_.lines(), ExpectedSettings());
  kit::RegistryKey run(HKEY_LOCAL_MACHINE, kVpnRunKeyPath, KEY_READ);
  std::wstring tray;
  EXPECT_EQ(run.ReadValue(vpn::GetWireguardServiceName(), &tray),
            ERROR_SUCCESS);
  EXPECT_EQ(tray,
            Quoted(GetWireguardServiceExecutablePath(Target(L"91.0.0.0"))) +
                L" --interactive");
}

// A failure once the services point at the new version (here the tunnel
// service's own item, after it acted) rolls the new version directory away:
// both services point at the current version again.
TEST_F(VpnServicesWorkListTest, AFaultAfterThemPointsBothBackAtTheCurrent) {
  InitializeState({.system_level = true});
  current_ = kit::VersionNumber("90.0.0.0");
  InstallServicesOf("90.0.0.0");
  SetCleanupDone();
  Unpack("91.0.0.0", /*archive_in_temp=*/true);

  bool failed = false;
  ScopedWorkItemFaultPoint fault(
      WorkItemFaultTiming::kAfterStep, [&](const WorkItem& item) {
        if (item.log_message() != "InstallWireguardService") return true;
        failed = true;
        return false;
      });
  auto list = Build();
  ASSERT_FALSE(list->Do());
  ASSERT_TRUE(failed);
  list->Rollback();

  ExpectServicesOf("90.0.0.0");
  EXPECT_FALSE(kit::PathExists(Target(L"91.0.0.0")));
}

TEST_F(VpnServicesWorkListTest, AUserLevelInstallLeavesTheServicesAlone) {
  InitializeState({.system_level = false});
  current_ = kit::VersionNumber("90.0.0.0");
  InstallServicesOf("90.0.0.0");
  Unpack("91.0.0.0", /*archive_in_temp=*/true);

  auto list = Build();
  ASSERT_TRUE(list->Do());

  ExpectServicesOf("90.0.0.0");
  EXPECT_TRUE(recorder_.lines().empty());
  // Not even the clean-up's marker: the user-level list has no VPN items.
  EXPECT_FALSE(kit::RegistryKey(HKEY_LOCAL_MACHINE,
                                vpn::GetVpnOneTimeCleanupPath(), KEY_READ)
                   .Valid());
}

// Every leaf whose failure fails the list, in both modes, is rolled back to
// exactly the state before, apart from what the list exempts from rollback:
//   - item 6, the current version's stored archive, deleted best-effort
//     without rollback, is put back by the test;
//   - items 3 and 5 (the access grants, recorded by a fake) and item 20 on an
//     update (the firewall rule, out of reach under Wine) leave no trace in
//     the files and keys compared here.
// A fault at a best-effort leaf (items 3, 6, 16a and the sub-lists' own) leaves
// the list succeeding. The probe of the notification activator (item 21) only
// asks COM, which no snapshot sees.
//
// A whole sweep runs the list once for every step, minutes under load, so
// each is cut into shards that are tests of their own. A shard fails the
// leaves of one residue class, which spreads the longer runs of the late
// leaves evenly.
enum class Sweep { kFirstInstall, kUpdate, kInUseUpdate, kSystemLevelInstall };
struct SweepShard {
  Sweep sweep;
  WorkItemFaultTiming timing;
  int shard;
  int shards;
};
constexpr int kFirstInstallShards = 6;
constexpr int kUpdateShards = 6;
constexpr int kSystemLevelShards = 8;

class InstallWorkListFaultTest
    : public InstallWorkListTest,
      public ::testing::WithParamInterface<SweepShard> {
 protected:
  // Fails every leaf whose index leaves `shard` when divided by `shards`.
  void SweepFaults(WorkItemFaultTiming timing, int shard, int shards) {
    const kit::PathName stored_archive =
        current_.IsValid()
            ? state_.VersionInstallerDir(current_).Append(L"tresk.7z")
            : kit::PathName();
    const std::string stored =
        current_.IsValid() ? ReadTestFile(stored_archive) : std::string();
    auto restore_exempt = [&] {
      if (current_.IsValid() && !kit::PathExists(stored_archive)) {
        WriteTestFile(stored_archive, stored);
      }
    };
    const TreeSnapshot files = SnapshotTree(scratch_.path());
    const std::string keys = Dump();
    int leaves = 0;
    {
      LeafFaultCounter count(-1);
      ScopedWorkItemFaultPoint fault(WorkItemFaultTiming::kBeforeStep,
                                     count.Hook());
      auto list = Build();
      ASSERT_TRUE(list->Do());
      list->Rollback();
      leaves = count.seen();
    }
    ASSERT_GT(leaves, 30);
    restore_exempt();
    ASSERT_EQ(SnapshotTree(scratch_.path()), files);
    ASSERT_EQ(Dump(), keys);

    for (int leaf = shard; leaf < leaves; leaf += shards) {
      LeafFaultCounter counter(leaf);
      auto list = Build();
      bool done = false;
      {
        ScopedWorkItemFaultPoint fault(timing, counter.Hook());
        done = list->Do();
      }
      const WorkItemListing& failed = counter.failed_item();
      const std::string where =
          std::to_string(leaf) + " " + failed.kind + " " + failed.log_message;
      EXPECT_EQ(done, failed.best_effort) << where;
      list->Rollback();
      list.reset();
      restore_exempt();
      EXPECT_EQ(SnapshotTree(scratch_.path()), files) << where;
      EXPECT_EQ(Dump(), keys) << where;
    }
  }
};

std::vector<SweepShard> Shards(Sweep sweep, WorkItemFaultTiming timing,
                               int shards) {
  std::vector<SweepShard> all;
  for (int shard = 0; shard < shards; ++shard) {
    all.push_back({sweep, timing, shard, shards});
  }
  return all;
}

std::vector<SweepShard> AllShards() {
  using enum WorkItemFaultTiming;
  std::vector<SweepShard> all;
  for (const std::vector<SweepShard>& part :
       {Shards(Sweep::kFirstInstall, kBeforeStep, kFirstInstallShards),
        Shards(Sweep::kFirstInstall, kAfterStep, kFirstInstallShards),
        Shards(Sweep::kUpdate, kBeforeStep, kUpdateShards),
        Shards(Sweep::kUpdate, kAfterStep, kUpdateShards),
        // The in-use branch of the update's end instead of the regular one.
        Shards(Sweep::kInUseUpdate, kAfterStep, kUpdateShards),
        // With the elevation service, Active Setup and the copies of a
        // machine-wide install; each step fails after it acted, the harder
        // case to undo.
        Shards(Sweep::kSystemLevelInstall, kAfterStep, kSystemLevelShards)}) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

// The shard's name, which ctest puts in the test's name.
void PrintTo(const SweepShard& shard, std::ostream* out) {
  *out << (shard.sweep == Sweep::kFirstInstall  ? "FirstInstall"
           : shard.sweep == Sweep::kUpdate      ? "Update"
           : shard.sweep == Sweep::kInUseUpdate ? "InUseUpdate"
                                                : "SystemLevelInstall")
       << (shard.timing == WorkItemFaultTiming::kBeforeStep ? "FailingBefore"
                                                            : "FailingAfter")
       << "Step" << shard.shard << "of" << shard.shards;
}

TEST_P(InstallWorkListFaultTest, EveryFailedStepIsRolledBackExactly) {
  const SweepShard& shard = GetParam();
  // Held open without sharing its writes, the installed browser is in use as
  // a running one is.
  kit::OwnedHandle browser;
  switch (shard.sweep) {
    case Sweep::kFirstInstall:
      InitializeState({});
      Unpack("90.0.0.0", /*archive_in_temp=*/true);
      break;
    case Sweep::kUpdate:
      InitializeState({});
      InstallForReal("90.0.0.0");
      WriteTestFile(Target(L"old_tresk.exe"), "old");
      InitializeState({});
      Unpack("91.0.0.0", /*archive_in_temp=*/true);
      break;
    case Sweep::kInUseUpdate:
      InitializeState({});
      InstallForReal("90.0.0.0");
      browser.reset(::CreateFileW(Target(L"kestrav.exe").value().c_str(),
                                  GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(browser.is_valid());
      ASSERT_TRUE(FileInUseCondition(Target(L"kestrav.exe")).ShouldRun());
      InitializeState({});
      Unpack("91.0.0.0", /*archive_in_temp=*/true);
      break;
    case Sweep::kSystemLevelInstall:
      InitializeState({.system_level = true});
      Unpack("90.0.0.0", /*archive_in_temp=*/true);
      break;
  }
  SweepFaults(shard.timing, shard.shard, shard.shards);
  EXPECT_EQ(test_support::QueryServiceBinaryPath(GetElevationServiceName()),
            L"(missing)");
}

INSTANTIATE_TEST_SUITE_P(, InstallWorkListFaultTest,
                         ::testing::ValuesIn(AllShards()));

}  // namespace
}  // namespace installer
