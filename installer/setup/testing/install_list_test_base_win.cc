#include "installer/setup/testing/install_list_test_base_win.h"

#include <string>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/setup/update_items/wer_helper_items_win.h"
#include "installer/util/operations/install_identity_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/command_line_args.h"
#include "kit/win/registry_key.h"
#include "vpn/common/vpn_helper_service_names.h"

namespace installer::test_support {

InstallListTestBase::InstallListTestBase() = default;

InstallListTestBase::~InstallListTestBase() = default;

void InstallListTestBase::SetUp() {
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"");
  overrides_ = OverrideInstallRoots(scratch_);
  RemoveProductKeys();
}

void InstallListTestBase::TearDown() {
  if (!vpn_cleanup_marker_.empty()) {
    kit::RegistryKey marker(HKEY_LOCAL_MACHINE, vpn_cleanup_marker_,
                            KEY_ALL_ACCESS);
    if (marker.Valid()) marker.DeleteKeyAndSubkeys();
  }
  RemoveWerHelperValues();
  RemoveProductKeys();
  install_modes::SetInstallDetails(nullptr);
}

void InstallListTestBase::InitializeState(const StateOptions& options) {
  install_modes::test_support::UseInstallDetails(options.mode_index, L"",
                                                 options.system_level);
  if (options.mode_index != install_modes::kStableIndex) RemoveProductKeys();
  std::string json = R"({"distribution": {)";
  json += R"("system_level": )";
  json += options.system_level ? "true" : "false";
  json += R"(, "msi": )";
  json += options.msi ? "true" : "false";
  json += R"(, "verbose_logging": )";
  json += options.verbose_logging ? "true" : "false";
  json += "}}";
  InitialPreferences preferences;
  ASSERT_TRUE(preferences.Parse(json));
  kit::CommandLineArgs command_line(L"setup.exe");
  if (options.uninstall) command_line.AppendSwitch("uninstall");
  installation_state_.Initialize();
  state_.Initialize(command_line, preferences, installation_state_);
  if (options.system_level) {
    vpn_cleanup_marker_ = vpn::GetVpnOneTimeCleanupPath();
    kit::RegistryKey marker;
    EXPECT_EQ(
        marker.Create(HKEY_LOCAL_MACHINE, vpn_cleanup_marker_, KEY_ALL_ACCESS),
        ERROR_SUCCESS);
    EXPECT_EQ(marker.WriteDwordValue(L"ran", 1), ERROR_SUCCESS);
  }
}

void InstallListTestBase::RemoveProductKeys() {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    for (const std::wstring& key :
         {GetClientsKeyPath(), GetClientStateKeyPath(),
          GetClientStateMediumKeyPath(), GetUninstallRegistryPath()}) {
      install_modes::test_support::DeleteTree(root, key);
    }
  }
  install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE,
                                          GetActiveSetupPath());
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    install_modes::test_support::DeleteTree(root, GetClsidRegistryPath());
  }
}

void InstallListTestBase::RemoveWerHelperValues() const {
  if (state_.target_path().empty()) return;
  auto list = WorkItem::CreateWorkItemList();
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    AddOldWerHelperRegistrationCleanupItems(root, state_.target_path(),
                                            list.get());
  }
  list->Do();
}

std::optional<std::wstring> InstallListTestBase::ReadString(
    HKEY root, REGSAM view, const std::wstring& key, const wchar_t* name) {
  kit::RegistryKey open(root, key, KEY_QUERY_VALUE | view);
  std::wstring value;
  if (open.ReadValue(name, &value) != ERROR_SUCCESS) return std::nullopt;
  return value;
}

std::optional<DWORD> InstallListTestBase::ReadDword(HKEY root, REGSAM view,
                                                    const std::wstring& key,
                                                    const wchar_t* name) {
  kit::RegistryKey open(root, key, KEY_QUERY_VALUE | view);
  DWORD value = 0;
  if (open.ReadDwordValue(name, &value) != ERROR_SUCCESS) return std::nullopt;
  return value;
}

}  // namespace installer::test_support
