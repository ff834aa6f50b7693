#include "installer/setup/update_items/tracing_service_items_win.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "install_modes/install_util.h"
#include "installer/setup/update_items/helper_paths.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_paths/product_service_names.h"
#include "installer/util/product_state/product_state_win.h"
#include "installer/util/strings/installer_strings.h"
#include "installer/util/strings/localized_strings_win.h"
#include "kit/command_line_args.h"
#include "kit/win/service_control_manager.h"

namespace installer {
namespace {

// Whether the update keeps (true) or removes (false) the tracing service;
// nothing when it leaves it alone.
std::optional<bool> TracingServiceWanted(
    const InstallationState& installation_state, bool system_level) {
  if (install_modes::GetChannel() == install_modes::Channel::DEV) return true;
  if (!IsComServiceInstalled(install_modes::GetTracingServiceClsid(),
                             GetTracingServiceName(), GetClientStateKeyPath(),
                             kit::NewServiceControlManager())) {
    return std::nullopt;
  }
  const ProductState* before = installation_state.GetProductState(system_level);
  return before && before->channel() != L"dev";
}

}  // namespace

std::unique_ptr<InstallServiceWorkItem> MakeTracingServiceItem(
    const kit::PathName& service_program) {
  const std::wstring app_name = install_modes::GetBaseAppName();
  return std::make_unique<InstallServiceWorkItem>(
      GetTracingServiceName(), GetTracingServiceDisplayName(),
      GetLocalizedStringF(messages::kTracingServiceDescription, {&app_name, 1}),
      SERVICE_DEMAND_START, kit::CommandLineArgs(service_program.value()),
      kit::CommandLineArgs(), GetClientStateKeyPath(),
      std::vector<GUID>{install_modes::GetTracingServiceClsid()},
      std::vector<GUID>{install_modes::GetTracingServiceIid()},
      std::vector<GUID>{install_modes::GetTracingServiceIid2()},
      kit::NewServiceControlManager());
}

void AddTracingServiceItems(const InstallationState& installation_state,
                            const InstallerState& installer_state,
                            const kit::VersionNumber& new_version,
                            WorkItemList* list) {
  const std::optional<bool> wanted =
      TracingServiceWanted(installation_state, installer_state.IsSystemLevel());
  if (!wanted) return;
  std::unique_ptr<InstallServiceWorkItem> service_item = MakeTracingServiceItem(
      GetTracingServicePath(installer_state.target_path(), new_version));
  // The tracing service never fails an install.
  if (*wanted) {
    service_item->set_best_effort(true);
    list->AddWorkItem(std::move(service_item));
    return;
  }
  list->AddCallbackWorkItem(
          &DeleteTracingServiceCallback,
          [owned = std::unique_ptr<WorkItem>(std::move(service_item))](
              const CallbackWorkItem& item) mutable {
            RunOwnedWorkItemCallback(std::move(owned), item);
          })
      ->set_best_effort(true);
}

bool DeleteTracingService() {
  return InstallServiceWorkItem::DeleteService(
      GetTracingServiceName(), GetClientStateKeyPath(),
      {install_modes::GetTracingServiceClsid()},
      {install_modes::GetTracingServiceIid()}, kit::NewServiceControlManager());
}

bool DeleteTracingServiceCallback(const CallbackWorkItem& /*item*/) {
  return DeleteTracingService();
}

void RunOwnedWorkItemCallback(std::unique_ptr<WorkItem> owned_item,
                              const CallbackWorkItem& /*item*/) {
  owned_item->Do();
}

}  // namespace installer
