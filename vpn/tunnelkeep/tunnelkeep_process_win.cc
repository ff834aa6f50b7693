#include "vpn/tunnelkeep/tunnelkeep_process_win.h"

#include "kit/at_exit_manager.h"
#include "kit/command_line_args.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/process_hardening.h"
#include "vpn/tunnelkeep/tunnelkeep_dispatch_win.h"

namespace vpn {

int RunTunnelkeepProcess(const TunnelkeepRoles& roles,
                         const TunnelkeepBindings& bindings) {
  kit::EnforceRedirectionTrust();
  const kit::CommandLineArgs command_line =
      kit::CommandLineArgs::ForCurrentProcess();

  kit::LoggingSettings logging;
  logging.destinations = kit::LOG_TO_SYSTEM_DEBUG_LOG | kit::LOG_TO_STDERR;
  if (command_line.HasSwitch("log-file")) {
    logging.destinations |= kit::LOG_TO_FILE;
    logging.log_file = kit::WideToUTF8(command_line.GetSwitchValue("log-file"));
  }
  kit::InitLogging(logging);
  kit::SetMinLogLevel(-1);

  kit::AtExitManager exit_manager;
  return DispatchTunnelkeep(command_line, roles, bindings);
}

}  // namespace vpn
