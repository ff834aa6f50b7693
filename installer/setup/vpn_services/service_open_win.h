#ifndef INSTALLER_SETUP_VPN_SERVICES_SERVICE_OPEN_WIN_H_
#define INSTALLER_SETUP_VPN_SERVICES_SERVICE_OPEN_WIN_H_

// Opening a VPN service that setup has just installed, to make the settings
// the service item does not: failure actions, start trigger, SID type.

#include <windows.h>

#include <string>

#include "kit/win/service_control_manager.h"

namespace installer {

// Opens the manager with `manager_access` into `manager`, then the service
// `name` with SERVICE_ALL_ACCESS into `service` (both handles of `scm`).
// False, with the failing call and its error logged, when either cannot be
// opened.
bool OpenServiceToConfigure(kit::ServiceControlManager& scm,
                            const std::wstring& name, DWORD manager_access,
                            kit::ServiceHandle* manager,
                            kit::ServiceHandle* service);

}  // namespace installer

#endif  // INSTALLER_SETUP_VPN_SERVICES_SERVICE_OPEN_WIN_H_
