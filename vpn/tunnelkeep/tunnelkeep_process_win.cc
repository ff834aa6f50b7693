#include "vpn/tunnelkeep/tunnelkeep_process_win.h"

#include "kit/at_exit_manager.h"
#include "kit/command_line_args.h"
#include "kit/win/process_hardening.h"
#include "vpn/common/vpn_program_logging.h"
#include "vpn/tunnelkeep/tunnelkeep_dispatch_win.h"

namespace vpn {

int RunTunnelkeepProcess(const TunnelkeepRoles& roles,
                         const TunnelkeepBindings& bindings) {
  kit::EnforceRedirectionTrust();
  const kit::CommandLineArgs command_line =
      kit::CommandLineArgs::ForCurrentProcess();

  InitVpnProgramLogging(command_line);

  kit::AtExitManager exit_manager;
  return DispatchTunnelkeep(command_line, roles, bindings);
}

}  // namespace vpn
