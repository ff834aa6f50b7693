#include "installer/setup/crash/setup_crash_client_win.h"

#include <windows.h>

#include <utility>

#include "install_modes/install_modes.h"
#include "install_modes/install_util.h"
#include "install_modes/usage_stats_win.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "kit/crash/crash_product_version_win.h"
#include "kit/win/registry_key.h"
#include "kit/win/windows_paths.h"

namespace installer {

SetupCrashClient::SetupCrashClient(std::wstring policy_key)
    : policy_key_(std::move(policy_key)) {}

kit::CrashProductInfo SetupCrashClient::GetProductNameAndVersion(
    const kit::PathName& exe_path) {
  kit::CrashProductInfo info;
  info.product_name = L"Kestrav";
  kit::ReadCrashProductVersion(exe_path, &info);
  info.channel_name = install_modes::GetChannelName(/*include_extended=*/true);
  return info;
}

bool SetupCrashClient::GetShouldDumpLargerDumps() {
  return install_modes::GetChannel() != install_modes::Channel::STABLE;
}

bool SetupCrashClient::GetCrashDumpLocation(kit::PathName* dir) {
  return kit::GetPathLookup().Get(PATH_CRASH_DUMPS, dir);
}

bool SetupCrashClient::IsRunningUnattended() {
  // A present but empty variable needs room for its terminating NUL.
  return ::GetEnvironmentVariableW(L"TRESK_HEADLESS", nullptr, 0) != 0;
}

bool SetupCrashClient::GetCollectStatsConsent() { return false; }

bool SetupCrashClient::GetCollectStatsInSample() {
  return install_modes::GetCollectStatsInSample();
}

bool SetupCrashClient::ReportingIsEnforcedByPolicy(bool* enabled) {
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    const kit::RegistryKey key(root, policy_key_, KEY_QUERY_VALUE);
    DWORD value = 0;
    if (key.Valid() && key.ReadDwordValue(L"MetricsReportingEnabled", &value) ==
                           ERROR_SUCCESS) {
      *enabled = value != 0;
      return true;
    }
  }
  return false;
}

}  // namespace installer
