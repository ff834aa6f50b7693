#ifndef INSTALLER_SETUP_UPDATE_ITEMS_TRACING_SERVICE_ITEMS_WIN_H_
#define INSTALLER_SETUP_UPDATE_ITEMS_TRACING_SERVICE_ITEMS_WIN_H_

// The system tracing service at the end of a system-level update: installed
// for the new version, or removed with a rollback that re-creates it.

#include <memory>

#include "installer/setup/state/installer_state_win.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/service_item/install_service_work_item_win.h"
#include "installer/util/work_items/callback_work_item.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

// Each service step takes its own client of the Service Control Manager in
// force (kit::NewServiceControlManager).

// The service item for the tracing service running `service_program`, with
// the mode's service names, the localized description and the mode's class and
// interfaces as they stand (the item itself registers no all-zero one).
std::unique_ptr<InstallServiceWorkItem> MakeTracingServiceItem(
    const kit::PathName& service_program);

// Appends the tracing service's best-effort step for a system-level install of
// `new_version`: the service is installed on the dev channel, and elsewhere
// when it is already installed, unless the product installed before
// (`installation_state`) is missing or was on the dev channel, in which case
// it is removed. Nothing is appended when it is installed neither way.
void AddTracingServiceItems(const InstallationState& installation_state,
                            const InstallerState& installer_state,
                            const kit::VersionNumber& new_version,
                            WorkItemList* list);

// Removes the tracing service and its registration; false when the service
// could not be found or removed.
bool DeleteTracingService();

// DeleteTracingService as the step of a callback item.
bool DeleteTracingServiceCallback(const CallbackWorkItem& item);

// Runs `owned_item`'s Do once and destroys it: the rollback of a removal
// re-creates what was removed.
void RunOwnedWorkItemCallback(std::unique_ptr<WorkItem> owned_item,
                              const CallbackWorkItem& item);

}  // namespace installer

#endif  // INSTALLER_SETUP_UPDATE_ITEMS_TRACING_SERVICE_ITEMS_WIN_H_
