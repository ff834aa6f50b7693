#ifndef VPN_COMMON_VPN_CRASH_REPORTER_CLIENT_WIN_H_
#define VPN_COMMON_VPN_CRASH_REPORTER_CLIENT_WIN_H_

// The VPN programs' answers to the crash layer's questions
// (kit/crash/crash_reporter_client.h) and their start of crash reporting.
// Each program gives its own names; the answers read the process-wide
// install details, which the set-up builds.

#include <functional>
#include <string>
#include <string_view>

#include "kit/command_line_args.h"
#include "kit/crash/crash_reporter_client.h"
#include "kit/crash/crash_reporting_win.h"
#include "kit/path_name.h"

namespace vpn {

// What sets one VPN program's reports apart from another's.
struct VpnCrashClientNames {
  // The product the reports name; asked when a report is made, since it
  // depends on the channel of the install details.
  std::function<std::wstring()> product_name;
  // Recorded with each report ("tunnel-keep").
  std::string process_type;
  // The program's profile directory, or empty for none; asked when a
  // location is needed.
  std::function<kit::PathName()> profile_dir;
};

class VpnCrashReporterClient : public kit::CrashReporterClient {
 public:
  explicit VpnCrashReporterClient(VpnCrashClientNames names);

  // The names' product; the "ProductVersion" and "SpecialBuild" of the
  // file's version resource, or "0.0.0.0-devel" and none when it has no
  // resource; the channel name, extended stable as "extended".
  kit::CrashProductInfo GetProductNameAndVersion(
      const kit::PathName& exe_path) override;
  // Every channel but stable.
  bool GetShouldDumpLargerDumps() override;
  // The profile directory's "Crashpad"; none without a profile directory.
  bool GetCrashDumpLocation(kit::PathName* dir) override;
  // The profile directory itself; none without one.
  bool GetCrashMetricsLocation(kit::PathName* dir) override;
  // "PROGRAMDATA": the profile directories lie where every user may create
  // folders, and the services that report run as LocalSystem; none when it
  // is unset.
  bool GetProtectedDumpRoot(kit::PathName* root) override;
  // The user's consent, sampling and the policy, as the install details
  // have them (install_modes/usage_stats_win.h).
  bool GetCollectStatsConsent() override;
  bool GetCollectStatsInSample() override;
  bool ReportingIsEnforcedByPolicy(bool* enabled) override;

 private:
  const VpnCrashClientNames names_;
};

// The directory named by "PROGRAMDATA", then "nimbrook", then
// `service_name`; empty when "PROGRAMDATA" is unset or empty.
kit::PathName GetVpnProfileDirFor(std::wstring_view service_name);

// The tunnel program's profile directory: the above for its service name
// (vpn::GetWireguardServiceName).
kit::PathName GetVpnServiceProfileDir();

// Starts reporting with the options given; the kit's StartCrashReporting,
// or a recorder in tests.
using CrashReportingStarter =
    std::function<bool(const kit::CrashReportingOptions& options)>;

// The first call of the process makes the client with `names`; later calls
// do nothing. For the crash handler's own process type
// (kit::kCrashHandlerProcessType) that is all. Otherwise it builds the
// process-wide install details from the running program, installs the
// client and calls `start` with the names' process type and the profile
// directory as the handler's user-data directory; the handler is this
// program itself, with no attachments.
void SetUpCrashReporting(std::string_view process_type,
                         const VpnCrashClientNames& names,
                         const CrashReportingStarter& start);

// The whole life of a VPN program started as its own crash handler ("type"
// kit::kCrashHandlerProcessType): it serves the client its command line
// names, with its log in "user-data-dir", and reads no install details.
// The kit's handler needs no fallback prepared before it runs. The exit code.
int RunVpnCrashHandler(const kit::CommandLineArgs& command_line);

}  // namespace vpn

#endif  // VPN_COMMON_VPN_CRASH_REPORTER_CLIENT_WIN_H_
