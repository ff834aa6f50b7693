#ifndef INSTALLER_SETUP_VPN_SERVICES_VPN_WORK_ITEMS_WIN_H_
#define INSTALLER_SETUP_VPN_SERVICES_VPN_WORK_ITEMS_WIN_H_

// The VPN services' share of the install work list: an update moves each
// installed service to the new version, and once per machine and channel the
// services are removed instead.

#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

class WorkItemList;

// Adds the one-time clean-up when it is due; otherwise one item per
// installed service that re-installs it for <target>\<new_version>. Neither
// is best effort; each is rolled back by re-installing its service for
// <target>\<current_version> when that is valid (else the service keeps the
// new version's program). Only for a system-level list: the services are
// machine-wide and run as LocalSystem.
void AddVpnWorkItems(const kit::PathName& target,
                     const kit::VersionNumber& current_version,
                     const kit::VersionNumber& new_version, WorkItemList* list);

// The one-time clean-up: when the marker "ran" under GetVpnOneTimeCleanupPath
// does not read 1, adds the item that removes the tunnel program's service
// and, at once, deletes the helper service and sets the marker; neither is
// undone by a rollback. True when the clean-up was due (and set up); false
// when it ran before or the marker key cannot be opened.
bool AddVpnServiceWorkItems(WorkItemList* list);

// The clean-up item's step: removes the tunnel program's service and, when
// that succeeded, closes the tray. Always true: the clean-up never fails an
// install.
bool RunOneTimeVpnServiceCleanup();

// The re-install items' steps, for the service's program in `version_dir`.
bool InstallVpnHelperServiceCallback(const kit::PathName& version_dir);
bool InstallWireguardServiceCallback(const kit::PathName& version_dir);

}  // namespace installer

#endif  // INSTALLER_SETUP_VPN_SERVICES_VPN_WORK_ITEMS_WIN_H_
