#include "install_modes/usage_stats_win.h"

#include <windows.h>

#include <string>

#include "install_modes/install_details.h"
#include "install_modes/native_registry_win.h"
#include "kit/logging.h"

namespace install_modes {

namespace {

constexpr wchar_t kUsageStatsValue[] = L"usagestats";

const InstallDetails& DetailsWithMode() {
  const InstallDetails* details = GetInstallDetails();
  CHECK(details && details->mode())
      << "install details read before they were set";
  return *details;
}

bool HasValueOne(RegistryRoot root, const std::wstring& key_path,
                 const wchar_t* value_name) {
  uint32_t value = 0;
  return QueryRegValueDWORD(root, KEY_WOW64_32KEY, key_path.c_str(), value_name,
                            &value) &&
         value == 1;
}

}  // namespace

bool ReportingIsEnforcedByPolicy(bool* enabled) {
  std::wstring policy_key = L"SOFTWARE\\Policies\\";
  AppendProductSubdirectory(*DetailsWithMode().mode(), /*include_suffix=*/false,
                            &policy_key);
  for (RegistryRoot root :
       {RegistryRoot::MACHINE, RegistryRoot::CURRENT_USER}) {
    uint32_t value = 0;
    if (QueryRegValueDWORD(root, 0, policy_key.c_str(),
                           L"MetricsReportingEnabled", &value)) {
      *enabled = value != 0;
      return true;
    }
  }
  return false;
}

bool GetCollectStatsConsent() {
  bool enabled = false;
  if (ReportingIsEnforcedByPolicy(&enabled)) return enabled;

  const InstallDetails& details = DetailsWithMode();
  if (details.system_level()) {
    uint32_t medium = 0;
    if (QueryRegValueDWORD(RegistryRoot::MACHINE, KEY_WOW64_32KEY,
                           details.GetClientStateMediumKeyPath().c_str(),
                           kUsageStatsValue, &medium)) {
      return medium == 1;
    }
  }
  return HasValueOne(details.system_level() ? RegistryRoot::MACHINE
                                            : RegistryRoot::CURRENT_USER,
                     details.GetClientStateKeyPath(), kUsageStatsValue);
}

bool GetCollectStatsInSample() {
  std::wstring product_key = L"Software\\";
  AppendProductSubdirectory(*DetailsWithMode().mode(), /*include_suffix=*/true,
                            &product_key);
  uint32_t value = 0;
  if (!QueryRegValueDWORD(RegistryRoot::CURRENT_USER, KEY_WOW64_32KEY,
                          product_key.c_str(), L"UsageStatsInSample", &value)) {
    return true;
  }
  return value == 1;
}

}  // namespace install_modes
