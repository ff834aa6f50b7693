#include "vpn/netwarden/netwarden_process_win.h"

#include <string>

#include "kit/at_exit_manager.h"
#include "kit/command_line_args.h"
#include "kit/crash/crash_reporting_win.h"
#include "kit/win/process_hardening.h"
#include "vpn/common/vpn_helper_service_names.h"
#include "vpn/common/vpn_program_logging.h"
#include "vpn/netwarden/service_main_win.h"

namespace vpn {

kit::PathName GetVpnHelperServiceProfileDir() {
  return GetVpnProfileDirFor(GetVpnHelperServiceName());
}

VpnCrashClientNames NetwardenCrashNames() {
  return {.product_name = &GetVpnHelperServiceName,
          .process_type = "net-warden",
          .profile_dir = &GetVpnHelperServiceProfileDir};
}

int RunNetwardenProcess(const std::vector<std::wstring>& argv,
                        const NetwardenBindings& bindings) {
  kit::EnforceRedirectionTrust();
  const kit::CommandLineArgs command_line =
      kit::CommandLineArgs::FromArgv(argv);
  InitVpnProgramLogging(command_line);
  kit::AtExitManager exit_manager;

  // Every role reports its crashes, the service and the console too; the
  // set-up builds the install details that the names read. DNS can leak
  // until the service's filters are in, so it does not wait for its handler
  // to come up: a crash before then waits for it instead.
  const std::string type = command_line.GetSwitchValueASCII("type");
  SetUpCrashReporting(type, NetwardenCrashNames(),
                      [&bindings](const kit::CrashReportingOptions& options) {
                        kit::CrashReportingOptions in_background = options;
                        in_background.start_in_background = true;
                        return bindings.start_crash_reporting(in_background);
                      });
  if (type == kit::kCrashHandlerProcessType)
    return RunVpnCrashHandler(command_line);

  kit::HardenProcess();
  ServiceMain& service_main = ServiceMain::GetInstance();
  service_main.set_dns_handler_factory(bindings.dns_handler);
  if (!service_main.ParseCommandLine(command_line)) return 1;
  return service_main.Start();
}

}  // namespace vpn
