#include "vpn/tunnelkeep/tunnelkeep_roles_win.h"

#include "kit/logging.h"

namespace vpn {

int RoleNotBuilt(const char* role) {
  LOG(ERROR) << "This tunnelkeep cannot run " << role;
  return kRoleNotBuiltExitCode;
}

}  // namespace vpn
