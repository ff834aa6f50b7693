#include "installer/setup/uninstall/testing/laid_install_test_base_win.h"

#include <windows.h>

#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

#include "install_modes/install_util.h"
#include "installer/setup/launch/machine_registration_win.h"
#include "installer/setup/state/install_params_win.h"
#include "installer/setup/update_items/helper_paths.h"
#include "installer/setup/update_items/wer_helper_items_win.h"
#include "installer/setup/work_list/install_work_list_win.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_paths/product_service_names.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/service_item/install_service_work_item_win.h"
#include "installer/util/shell/testing/scoped_shell_keys_win.h"
#include "installer/util/testing/registry_test_util_win.h"
#include "installer/util/testing/test_file_tree_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/string_conversions.h"
#include "kit/version_number.h"
#include "kit/win/file_util.h"
#include "kit/win/windows_paths.h"

namespace installer::test_support {
namespace {

constexpr char kVersion[] = "2.0.0.0";

bool ServiceExists(const std::wstring& name) {
  SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (!manager) return false;
  SC_HANDLE service =
      ::OpenServiceW(manager, name.c_str(), SERVICE_QUERY_CONFIG);
  if (service) ::CloseServiceHandle(service);
  ::CloseServiceHandle(manager);
  return service != nullptr;
}

void AddRows(const std::string& label, const std::string& dump,
             std::set<std::string>* rows, std::string_view only = {}) {
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(only) != std::string::npos) rows->insert(label + ": " + line);
  }
}

// The keys under HKCU or HKLM that the browser's shell registration writes:
// its classes, its StartMenuInternet client, RegisteredApplications and its
// App Paths entry.
std::vector<std::wstring> ShellRegistrationKeys() {
  std::vector<std::wstring> keys;
  for (const std::wstring& name : BrowserRegistrationClasses()) {
    keys.push_back(L"Software\\Classes\\" + name);
  }
  keys.push_back(L"Software\\Clients\\StartMenuInternet");
  keys.push_back(L"Software\\RegisteredApplications");
  keys.push_back(
      L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kestrav.exe");
  return keys;
}

}  // namespace

LaidInstallTestBase::LaidInstallTestBase() {
  user_data_override_ = std::make_unique<kit::ScopedPathOverride>(
      kit::GetPathLookup(), PATH_USER_DATA, UserData());
}

LaidInstallTestBase::~LaidInstallTestBase() = default;

void LaidInstallTestBase::TearDown() {
  // A failed uninstall leaves no service behind for the next test.
  const std::wstring service = GetElevationServiceName();
  if (ServiceExists(service)) {
    InstallServiceWorkItem::DeleteService(service, GetClientStateKeyPath(),
                                          {install_modes::GetElevatorClsid()},
                                          {install_modes::GetElevatorIid()});
  }
  InstallListTestBase::TearDown();
}

kit::PathName LaidInstallTestBase::Target(std::wstring_view relative) const {
  return relative.empty() ? state_.target_path()
                          : state_.target_path().Append(relative);
}

void LaidInstallTestBase::LayInstall(bool system_level,
                                     const StandInSettings& settings) {
  InitializeState({.system_level = system_level});
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(setup_.DirName(), nullptr));
  WriteTestFile(setup_, "setup");
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(UserData(), nullptr));
  WriteTestFile(UserData().Append(L"Local State"), "{}");
  before_install_ = Snapshot();
  const kit::PathName source = scratch_.Append(L"unpack\\Tresk-bin");
  const kit::PathName temp = scratch_.Append(L"work");
  const kit::PathName version_dir = source.Append(kit::ASCIIToWide(kVersion));
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(version_dir, nullptr));
  WriteTestFile(version_dir.Append(L"payload.dll"), "payload");
  WriteTestFile(source.Append(L"tresk_proxy.exe"), "proxy");
  ASSERT_TRUE(
      CopyStandInBrowser(StandInBrowserPath(), source, kVersion, settings));
  const kit::PathName archive = temp.Append(L"tresk.7z");
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(temp, nullptr));
  WriteTestFile(archive, "archive");
  state_.set_archive_path(archive);

  const kit::VersionNumber current;
  const kit::VersionNumber new_version(kVersion);
  const InstallParams params{
      state_, installation_state_, setup_, current, source,
      temp,   new_version,         1234};
  std::unique_ptr<WorkItemList> list = WorkItem::CreateWorkItemList();
  BuildInstallWorkItems(params, list.get());
  ASSERT_TRUE(list->Do());
  list.reset();
  // The error-reporting helper of the installed version, as an install's
  // update items register it, and the browser's registration that follows
  // the install's transaction.
  std::unique_ptr<WorkItemList> helper = WorkItem::CreateWorkItemList();
  AddWerHelperRegistration(
      state_.root_key(), GetWerHelperPath(Target(), new_version), helper.get());
  ASSERT_TRUE(helper->Do());
  RegisterInstalledBrowser(state_, new_version);
  ASSERT_TRUE(kit::RemoveTree(temp));
  ASSERT_TRUE(kit::RemoveTree(scratch_.Append(L"unpack")));
  // The list copies only the browser; its answers go beside it.
  ASSERT_TRUE(
      CopyStandInBrowser(StandInBrowserPath(), Target(), kVersion, settings));
  InitializeState({.system_level = system_level, .uninstall = true});
}

void LaidInstallTestBase::UninstallWithoutProduct(bool system_level) {
  InitializeState({.system_level = system_level, .uninstall = true});
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(Target(), nullptr));
  ASSERT_TRUE(kit::CreateDirectoryAndGetError(setup_.DirName(), nullptr));
  WriteTestFile(setup_, "setup");
}

void LaidInstallTestBase::TakeLeftRegistration(const std::string& level,
                                               std::set<std::string>* changes) {
  const std::string classes = "+ " + level + "Software\\Classes\\";
  EXPECT_EQ(TakeRows(classes + ".pdf: value .\\OpenWithProgids [" +
                         kit::WideToUTF8(GetFileProgIdPrefix()) + "] ",
                     changes),
            1u);
}

std::vector<::testing::Matcher<std::string>>
LaidInstallTestBase::LeftClientStateRows(const std::string& level) {
  using ::testing::StartsWith;
  const std::string client_state =
      level + kit::WideToUTF8(GetClientStateKeyPath()) + ": ";
  return {
      "- " + client_state + "(missing)",
      "+ " + client_state + "key .",
      StartsWith("+ " + client_state +
                 "value . [CleanInstallRequiredForVersionBelow] "),
      StartsWith("+ " + client_state + "value . [DowngradeCleanupCommand] "),
      StartsWith("+ " + client_state + "value . [UninstallArguments] "),
      StartsWith("+ " + client_state + "value . [UninstallString] "),
  };
}

std::set<std::string> LaidInstallTestBase::Snapshot() const {
  std::set<std::string> rows;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    const std::string level = root == HKEY_CURRENT_USER ? "HKCU " : "HKLM ";
    for (const std::wstring& key :
         {GetClientsKeyPath(), GetClientStateKeyPath(),
          GetUninstallRegistryPath()}) {
      AddRows(level + kit::WideToUTF8(key),
              DumpRegistryTree(root, key, KEY_WOW64_32KEY), &rows);
    }
  }
  rows.insert(
      "service " + kit::WideToUTF8(GetElevationServiceName()) +
      (ServiceExists(GetElevationServiceName()) ? " present" : " missing"));
  AddRows("HKLM ActiveSetup",
          DumpRegistryTree(HKEY_LOCAL_MACHINE, GetActiveSetupPath(), 0), &rows);
  // Other tests' helper values may come and go in the shared key meanwhile.
  const std::string scratch_text = kit::WideToUTF8(scratch_.path().value());
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    const std::string level = root == HKEY_CURRENT_USER ? "HKCU " : "HKLM ";
    AddRows(level + "WER helpers",
            DumpRegistryTree(root, GetWerHelperRegistryPath(), 0), &rows,
            scratch_text);
    // Only values: removing a registration leaves the keys it emptied, as
    // Windows' own removals do.
    for (const std::wstring& key : ShellRegistrationKeys()) {
      AddRows(level + kit::WideToUTF8(key), DumpRegistryTree(root, key, 0),
              &rows, "value ");
    }
  }
  for (const auto& [path, contents] : SnapshotTree(scratch_.path())) {
    rows.insert(
        "file " + kit::WideToUTF8(path) + " " +
        (contents == "<dir>" ? contents : std::to_string(contents.size())));
  }
  return rows;
}

size_t TakeRows(std::string_view prefix, std::set<std::string>* rows) {
  return std::erase_if(*rows, [prefix](const std::string& row) {
    return row.starts_with(prefix);
  });
}

std::set<std::string> SnapshotChanges(const std::set<std::string>& before,
                                      const std::set<std::string>& after) {
  std::set<std::string> changes;
  for (const std::string& row : after) {
    if (!before.contains(row)) changes.insert("+ " + row);
  }
  for (const std::string& row : before) {
    if (!after.contains(row)) changes.insert("- " + row);
  }
  return changes;
}

}  // namespace installer::test_support
