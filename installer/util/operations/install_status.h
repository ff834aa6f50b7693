#ifndef INSTALLER_UTIL_OPERATIONS_INSTALL_STATUS_H_
#define INSTALLER_UTIL_OPERATIONS_INSTALL_STATUS_H_

// The one rule that turns an installer status into success for the outside
// updater and into setup's exit code.

#include <cstdint>

namespace installer {

// True for the statuses that mean the run did what was asked (0, 1, 2, 30, 58
// and 59) and for no other; later success statuses (80 and up) count as
// failures here, since the updater reads them by their number.
bool InstallStatusIsSuccess(int32_t status);

// 0 when InstallStatusIsSuccess, else the status itself.
int32_t ExitCodeForStatus(int32_t status);

}  // namespace installer

#endif  // INSTALLER_UTIL_OPERATIONS_INSTALL_STATUS_H_
