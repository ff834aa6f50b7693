#ifndef VPN_NETWARDEN_NETWARDEN_PROCESS_WIN_H_
#define VPN_NETWARDEN_NETWARDEN_PROCESS_WIN_H_

// The whole life of one netwarden process: its set-up, its crash reporting
// in every role, and then its own crash handler, the service or the console.

#include <string>
#include <vector>

#include "kit/path_name.h"
#include "vpn/common/vpn_crash_reporter_client_win.h"
#include "vpn/netwarden/dns_handler.h"

namespace vpn {

// What the program plugs in; the test composition (vpn/netwarden/testing/)
// plugs in its own.
struct NetwardenBindings {
  DnsHandlerFactory dns_handler = &CreateStubDnsHandler;
  CrashReportingStarter start_crash_reporting = &kit::StartCrashReporting;
};

// netwarden's profile directory: "PROGRAMDATA", then "nimbrook", then the
// helper service's name; empty when "PROGRAMDATA" is unset or empty. Its
// "Crashpad" holds the crash dumps.
kit::PathName GetVpnHelperServiceProfileDir();

// netwarden's names in the VPN programs' crash client: process type
// "net-warden", the helper service's name as the product, the directory
// above.
VpnCrashClientNames NetwardenCrashNames();

// `argv` (the program first, wide) as wmain gets it; returns the exit code.
// In order: only redirections an administrator made are followed; logging
// (vpn/common/vpn_program_logging.h); crash reporting for whatever "type"
// is (none for the crash handler's own); "type" "crashpad-handler" serves
// the client its command line names and nothing else runs. Otherwise the
// process is hardened and ServiceMain parses the command line (1 when it
// refuses it) and starts.
int RunNetwardenProcess(const std::vector<std::wstring>& argv,
                        const NetwardenBindings& bindings);

}  // namespace vpn

#endif  // VPN_NETWARDEN_NETWARDEN_PROCESS_WIN_H_
