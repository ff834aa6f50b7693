#include "installer/util/operations/install_status.h"

namespace installer {

bool InstallStatusIsSuccess(int32_t status) {
  switch (status) {
    case 0:
    case 1:
    case 2:
    case 30:
    case 58:
    case 59:
      return true;
    default:
      return false;
  }
}

int32_t ExitCodeForStatus(int32_t status) {
  return InstallStatusIsSuccess(status) ? 0 : status;
}

}  // namespace installer
