#ifndef INSTALLER_SETUP_VPN_SERVICES_SERVICE_STOP_WIN_H_
#define INSTALLER_SETUP_VPN_SERVICES_SERVICE_STOP_WIN_H_

// Stopping a VPN service before setup deletes it: a deleted service that
// still runs keeps its program's files open, and the version directory they
// lie in could not be removed.

#include <string>

#include "kit/win/service_control_manager.h"

namespace installer {

// Asks the service `name` to stop when it is not stopped, and waits for
// STOPPED a bounded time (3 seconds). True when the service is stopped or
// does not exist; false when it cannot be opened, refuses, or is still not
// stopped at the end of the wait.
bool StopServiceIfRunning(kit::ServiceControlManager& scm,
                          const std::wstring& name);

}  // namespace installer

#endif  // INSTALLER_SETUP_VPN_SERVICES_SERVICE_STOP_WIN_H_
