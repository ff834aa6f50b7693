#include "vpn/common/vpn_crash_reporter_client_win.h"

#include <utility>

#include "install_modes/environment_win.h"
#include "install_modes/install_details_win.h"
#include "install_modes/install_util.h"
#include "install_modes/usage_stats_win.h"
#include "kit/crash/crash_product_version_win.h"
#include "kit/string_conversions.h"
#include "vpn/common/vpn_service_identity.h"

namespace vpn {
namespace {

// Empty when "PROGRAMDATA" is unset or empty.
kit::PathName ProgramDataDir() {
  return kit::PathName(
      kit::UTF8ToWide(install_modes::GetEnvironmentStringUtf8("PROGRAMDATA")));
}

}  // namespace

VpnCrashReporterClient::VpnCrashReporterClient(VpnCrashClientNames names)
    : names_(std::move(names)) {}

kit::CrashProductInfo VpnCrashReporterClient::GetProductNameAndVersion(
    const kit::PathName& exe_path) {
  kit::CrashProductInfo info;
  info.product_name = names_.product_name();
  kit::ReadCrashProductVersion(exe_path, &info);
  info.channel_name = install_modes::GetChannelName(/*include_extended=*/true);
  return info;
}

bool VpnCrashReporterClient::GetShouldDumpLargerDumps() {
  return install_modes::GetChannel() != install_modes::Channel::STABLE;
}

bool VpnCrashReporterClient::GetCrashDumpLocation(kit::PathName* dir) {
  const kit::PathName profile = names_.profile_dir();
  if (profile.empty()) return false;
  *dir = profile.Append(L"Crashpad");
  return true;
}

bool VpnCrashReporterClient::GetCrashMetricsLocation(kit::PathName* dir) {
  const kit::PathName profile = names_.profile_dir();
  if (profile.empty()) return false;
  *dir = profile;
  return true;
}

bool VpnCrashReporterClient::GetProtectedDumpRoot(kit::PathName* root) {
  const kit::PathName program_data = ProgramDataDir();
  if (program_data.empty()) return false;
  *root = program_data;
  return true;
}

bool VpnCrashReporterClient::GetCollectStatsConsent() {
  return install_modes::GetCollectStatsConsent();
}

bool VpnCrashReporterClient::GetCollectStatsInSample() {
  return install_modes::GetCollectStatsInSample();
}

bool VpnCrashReporterClient::ReportingIsEnforcedByPolicy(bool* enabled) {
  return install_modes::ReportingIsEnforcedByPolicy(enabled);
}

kit::PathName GetVpnProfileDirFor(std::wstring_view service_name) {
  const kit::PathName program_data = ProgramDataDir();
  if (program_data.empty()) return kit::PathName();
  return program_data.Append(L"nimbrook").Append(service_name);
}

kit::PathName GetVpnServiceProfileDir() {
  return GetVpnProfileDirFor(GetWireguardServiceName());
}

void SetUpCrashReporting(std::string_view process_type,
                         const VpnCrashClientNames& names,
                         const CrashReportingStarter& start) {
  // Made once and never destroyed: the crash layer may ask it until the
  // process is gone.
  static VpnCrashReporterClient* client = nullptr;
  if (client) return;
  client = new VpnCrashReporterClient(names);
  if (process_type == kit::kCrashHandlerProcessType) return;

  install_modes::BuildPrimaryInstallInfo();
  kit::SetCrashReporterClient(client);
  kit::CrashReportingOptions options;
  options.process_type = names.process_type;
  options.user_data_dir = names.profile_dir();
  start(options);
}

int RunVpnCrashHandler(const kit::CommandLineArgs& command_line) {
  return kit::RunAsCrashHandler(
      command_line, kit::PathName(command_line.GetSwitchValue("user-data-dir")),
      "type", "user-data-dir");
}

}  // namespace vpn
