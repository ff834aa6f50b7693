#include "installer/setup/work_list/install_work_list_win.h"

#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "install_modes/install_util.h"
#include "installer/setup/launch/capability_sids_access_win.h"
#include "installer/setup/state/install_params_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/update_items/helper_paths.h"
#include "installer/setup/update_items/notification_items_win.h"
#include "installer/setup/update_items/update_work_items_win.h"
#include "installer/setup/vpn_services/vpn_work_items_win.h"
#include "installer/setup/work_list/active_setup_items_win.h"
#include "installer/setup/work_list/client_state_items_win.h"
#include "installer/setup/work_list/firewall_callbacks_win.h"
#include "installer/setup/work_list/uninstall_entry_win.h"
#include "installer/util/file_items/copy_tree_work_item.h"
#include "installer/util/file_items/create_dir_work_item_win.h"
#include "installer/util/file_items/delete_tree_work_item.h"
#include "installer/util/file_items/move_tree_work_item.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_paths/product_service_names.h"
#include "installer/util/service_item/install_service_work_item_win.h"
#include "installer/util/strings/installer_strings.h"
#include "installer/util/strings/language_selection_win.h"
#include "installer/util/strings/localized_strings_win.h"
#include "installer/util/versions/generate_visual_elements_manifest_work_item.h"
#include "installer/util/versions/wof_compression_win.h"
#include "installer/util/work_items/callback_work_item.h"
#include "installer/util/work_items/conditional_work_item.h"
#include "installer/util/work_items/create_reg_key_work_item_win.h"
#include "installer/util/work_items/delete_reg_value_work_item_win.h"
#include "installer/util/work_items/program_path_matcher_win.h"
#include "installer/util/work_items/set_reg_value_work_item_win.h"
#include "installer/util/work_items/work_item_conditions_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "kit/command_line_args.h"
#include "kit/string_conversions.h"
#include "kit/win/path_acl.h"

namespace installer {
namespace {

constexpr wchar_t kMetricsDir[] = L"SetupMetrics";
constexpr wchar_t kElevationServiceExe[] = L"elevation_service.exe";
constexpr wchar_t kVisualElementsManifest[] =
    L"tresk.VisualElementsManifest.xml";
constexpr wchar_t kVisualElementsDir[] = L"VisualElements";
// Read and delete what lies below, but never write.
constexpr DWORD kMetricsDirAccess = FILE_GENERIC_READ | FILE_DELETE_CHILD;

// Windows names one file by paths that differ in case or that go through a
// link; comparing text alone would take the archive an install runs from
// for another file and delete it. `existing` is the one expected to exist.
bool SameFile(const kit::PathName& existing, const kit::PathName& candidate) {
  return ProgramPathMatcher(existing).EvaluatePath(candidate);
}

MoveTreeOptions LenientMove() {
  MoveTreeOptions options;
  options.lenient_deletion = true;
  return options;
}

// Names an item in the log lines of a failure by what it acts on.
template <typename Item>
Item* Named(Item* item, std::string name) {
  item->set_log_message(std::move(name));
  return item;
}

std::string PathText(const kit::PathName& path) {
  return kit::WideToUTF8(path.value());
}

std::string MoveText(const kit::PathName& from, const kit::PathName& to) {
  return PathText(from) + " -> " + PathText(to);
}

void AddElevationServiceWorkItem(const kit::PathName& version_dir,
                                 WorkItemList* list) {
  const std::wstring description = GetLocalizedStringF(
      messages::kElevationServiceDescription,
      std::vector<std::wstring>{install_modes::GetBaseAppName()});
  std::vector<GUID> retired_iids;
  if (!IsEqualGUID(install_modes::GetElevatorIid2(), GUID_NULL)) {
    retired_iids.push_back(install_modes::GetElevatorIid2());
  }
  const kit::PathName program = version_dir.Append(kElevationServiceExe);
  auto service = std::make_unique<InstallServiceWorkItem>(
      GetElevationServiceName(), GetElevationServiceDisplayName(), description,
      SERVICE_DEMAND_START, kit::CommandLineArgs(program.value()),
      kit::CommandLineArgs(), GetClientStateKeyPath(),
      std::vector<GUID>{install_modes::GetElevatorClsid()},
      std::vector<GUID>{install_modes::GetElevatorIid()}, retired_iids);
  service->set_log_message(PathText(program));
  list->AddWorkItem(std::move(service));
}

void AddBrowserExecutableWorkItems(const kit::PathName& source,
                                   const kit::PathName& target,
                                   const kit::PathName& temp,
                                   WorkItemList* list) {
  const kit::PathName new_browser = source.Append(kBrowserExe);
  const kit::PathName installed_browser = target.Append(kBrowserExe);
  // A running browser keeps its executable; the new one waits beside it
  // until the browser restarts and swaps them.
  const kit::PathName waiting_browser = target.Append(kNewBrowserExe);
  auto in_use = WorkItem::CreateWorkItemList();
  Named(in_use->AddMoveTreeWorkItem(new_browser, waiting_browser, temp,
                                    LenientMove()),
        MoveText(new_browser, waiting_browser));
  auto not_in_use = WorkItem::CreateWorkItemList();
  Named(not_in_use->AddDeleteTreeWorkItem(waiting_browser, temp),
        PathText(waiting_browser));
  Named(not_in_use->AddMoveTreeWorkItem(new_browser, installed_browser, temp,
                                        LenientMove()),
        MoveText(new_browser, installed_browser));
  auto browser = WorkItem::CreateConditionalWorkItem(
      std::make_unique<FileInUseCondition>(installed_browser),
      std::move(in_use), std::move(not_in_use));
  browser->set_log_message("BrowserInUse");
  list->AddWorkItem(std::move(browser));
}

void AddClientsValuesWorkItems(const InstallerState& installer_state,
                               const kit::VersionNumber& new_version,
                               WorkItemList* list) {
  const HKEY root = installer_state.root_key();
  const std::wstring clients = GetClientsKeyPath();
  Named(list->AddCreateRegKeyWorkItem(root, clients, KEY_WOW64_32KEY),
        "Clients");
  Named(list->AddSetRegStringValueWorkItem(root, clients, KEY_WOW64_32KEY,
                                           L"name", GetLocalizedProductName(),
                                           true),
        "Clients name");
  Named(list->AddDeleteRegValueWorkItem(root, clients, KEY_WOW64_32KEY,
                                        L"oopcrashes"),
        "Clients oopcrashes");
  // A machine-wide install has no one user's language to record.
  if (!installer_state.IsSystemLevel()) {
    Named(list->AddSetRegStringValueWorkItem(
              root, clients, KEY_WOW64_32KEY, L"lang",
              ClientsLanguageValue(GetInstallerLanguageTag()),
              /*overwrite=*/false),
          "Clients lang");
  }
  Named(list->AddSetRegStringValueWorkItem(
            root, clients, KEY_WOW64_32KEY, L"pv",
            kit::ASCIIToWide(new_version.ToString()), true),
        "Clients pv");
}

// Items 6 to 16: the new version's files, the browser executable, the
// elevation service and the product values.
void AddNewVersionFileWorkItems(const InstallParams& params,
                                const kit::PathName& current_archive,
                                WorkItemList* list) {
  const InstallerState& installer_state = params.installer_state;
  const kit::PathName& target = installer_state.target_path();
  const kit::PathName& temp = params.temp_path;
  const std::wstring new_version_text =
      kit::ASCIIToWide(params.new_version.ToString());
  const kit::PathName version_dir = target.Append(new_version_text);

  if (params.current_version.IsValid()) {
    DeleteTreeWorkItem* delete_archive =
        Named(list->AddDeleteTreeWorkItem(current_archive, temp),
              PathText(current_archive));
    delete_archive->set_best_effort(true);
    delete_archive->set_rollback_enabled(false);
  }

  MoveTreeOptions version_move = LenientMove();
  version_move.duplicate_option = MoveTreeOptions::kSkipIfIdentical;
  const kit::PathName version_source = params.src_path.Append(new_version_text);
  Named(list->AddMoveTreeWorkItem(version_source, version_dir, temp,
                                  version_move),
        MoveText(version_source, version_dir));
  AddWofCompressionWorkItem(version_dir, list);

  const kit::PathName installer_dir =
      installer_state.VersionInstallerDir(params.new_version);
  Named(list->AddCreateDirWorkItem(installer_dir), PathText(installer_dir));
  const kit::PathName setup_copy =
      installer_dir.Append(params.setup_path.BaseName());
  if (!SameFile(params.setup_path, setup_copy)) {
    Named(list->AddCopyTreeWorkItem(params.setup_path, setup_copy, temp),
          MoveText(params.setup_path, setup_copy));
  }
  if (installer_state.IsSystemLevel()) {
    const kit::PathName active_setup_copy =
        installer_dir.Append(kActiveSetupExe);
    Named(list->AddCopyTreeWorkItem(params.setup_path, active_setup_copy, temp),
          MoveText(params.setup_path, active_setup_copy));
  }
  const kit::PathName& archive = installer_state.archive_path();
  const kit::PathName archive_copy = installer_dir.Append(archive.BaseName());
  if (!archive.empty() && !SameFile(archive, archive_copy)) {
    // Only an archive this run unpacked into its own temp directory may be
    // taken away; one found elsewhere (beside setup) stays where it is.
    if (temp.IsParent(archive)) {
      Named(
          list->AddMoveTreeWorkItem(archive, archive_copy, temp, LenientMove()),
          MoveText(archive, archive_copy));
    } else {
      Named(list->AddCopyTreeWorkItem(archive, archive_copy, temp),
            MoveText(archive, archive_copy));
    }
  }
  if (installer_state.IsSystemLevel()) {
    AddElevationServiceWorkItem(version_dir, list);
  }
  AddBrowserExecutableWorkItems(params.src_path, target, temp, list);
  AddClientsValuesWorkItems(installer_state, params.new_version, list);

  const kit::PathName old_browser = target.Append(kOldBrowserExe);
  Named(list->AddDeleteTreeWorkItem(old_browser, temp), PathText(old_browser))
      ->set_best_effort(true);
  const kit::PathName manifest_file = target.Append(kVisualElementsManifest);
  Named(list->AddDeleteTreeWorkItem(manifest_file, temp),
        PathText(manifest_file));
  auto manifest = WorkItem::CreateConditionalWorkItem(
      std::make_unique<FileExistsCondition>(
          version_dir.Append(kVisualElementsDir)),
      std::make_unique<GenerateVisualElementsManifestWorkItem>(
          target, params.new_version),
      nullptr);
  manifest->set_log_message("VisualElementsDirectoryExists");
  list->AddWorkItem(std::move(manifest));
}

}  // namespace

std::wstring ClientsLanguageValue(std::wstring tag) {
  if (kit::EqualsCaseInsensitiveASCII(tag, L"en-us")) tag.resize(2);
  return tag;
}

bool GrantCapabilityAccessCallback(const kit::PathName& target,
                                   const kit::PathName& temp) {
  return GrantCapabilitySidsAccess({target, temp});
}

bool GrantMetricsDirAccessCallback(const kit::PathName& dir) {
  SID_IDENTIFIER_AUTHORITY nt_authority = SECURITY_NT_AUTHORITY;
  PSID authenticated_users = nullptr;
  if (!AllocateAndInitializeSid(&nt_authority, 1,
                                SECURITY_AUTHENTICATED_USER_RID, 0, 0, 0, 0, 0,
                                0, 0, &authenticated_users)) {
    return false;
  }
  const bool granted = kit::GetPathAcl().AddACEToPath(
      dir, {authenticated_users}, kMetricsDirAccess,
      OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
  FreeSid(authenticated_users);
  return granted;
}

void BuildInstallWorkItems(const InstallParams& params, WorkItemList* list) {
  const InstallerState& installer_state = params.installer_state;
  const kit::PathName& target = installer_state.target_path();
  const kit::PathName& temp = params.temp_path;

  Named(list->AddCreateDirWorkItem(temp), PathText(temp));
  Named(list->AddCreateDirWorkItem(target), PathText(target));
  CallbackWorkItem* capability_access = list->AddCallbackWorkItem(
      [target, temp](const CallbackWorkItem&) {
        return GrantCapabilityAccessCallback(target, temp);
      },
      [](const CallbackWorkItem&) {});
  capability_access->set_log_message("GrantCapabilityAccess");
  capability_access->set_best_effort(true);
  capability_access->set_rollback_enabled(false);

  const kit::PathName metrics_dir = target.Append(kMetricsDir);
  Named(list->AddCreateDirWorkItem(metrics_dir), PathText(metrics_dir));
  if (installer_state.IsSystemLevel()) {
    CallbackWorkItem* metrics_access = list->AddCallbackWorkItem(
        [metrics_dir](const CallbackWorkItem&) {
          return GrantMetricsDirAccessCallback(metrics_dir);
        },
        [](const CallbackWorkItem&) {});
    metrics_access->set_log_message("GrantMetricsDirAccess");
    metrics_access->set_best_effort(true);
    metrics_access->set_rollback_enabled(false);
  }

  // Run from an installed version's own installer directory, setup finds
  // that version's stored archive beside it and installs from it: its files
  // are the ones in place, so only the registrations are made again.
  const kit::PathName current_archive =
      params.current_version.IsValid()
          ? installer_state.VersionInstallerDir(params.current_version)
                .Append(kPayloadArchive)
          : kit::PathName();
  const bool repair_from_stored_archive =
      params.current_version.IsValid() &&
      !installer_state.archive_path().empty() &&
      SameFile(installer_state.archive_path(), current_archive);
  if (!repair_from_stored_archive) {
    AddNewVersionFileWorkItems(params, current_archive, list);
  }

  AddUninstallEntryWorkItems(params, list);
  AddActiveSetupWorkItems(installer_state, params.new_version, list);
  AddOsUpgradeWorkItems(installer_state, params.setup_path, params.new_version,
                        list);

  const kit::PathName browser = target.Append(kBrowserExe);
  CallbackWorkItem* firewall = list->AddCallbackWorkItem(
      [browser](const CallbackWorkItem&) {
        return AddFirewallRulesCallback(browser);
      },
      [browser](const CallbackWorkItem&) {
        RemoveFirewallRulesCallback(browser);
      });
  firewall->set_log_message("AddFirewallRules");
  // An update that fails keeps the rule the installed version relies on.
  firewall->set_rollback_enabled(!params.current_version.IsValid());

  AddNativeNotificationWorkItems(
      installer_state.root_key(),
      GetNotificationHelperPath(target, params.new_version), list);
  // The VPN services are machine-wide and run as LocalSystem: pointing them
  // at a user's own directory would run a file the user can change, and only
  // a system-level uninstall removes them again.
  if (installer_state.IsSystemLevel()) {
    AddVpnWorkItems(target, params.current_version, params.new_version, list);
  }
  AddUpdateDowngradeVersionItem(installer_state.root_key(),
                                params.current_version, params.new_version,
                                list);
  AddUpdateBrandCodeWorkItem(installer_state, list);
  AddUpdateWorkItems(params, list);
}

}  // namespace installer
