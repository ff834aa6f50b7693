#ifndef INSTALLER_SETUP_CRASH_SETUP_CRASH_CLIENT_WIN_H_
#define INSTALLER_SETUP_CRASH_SETUP_CRASH_CLIENT_WIN_H_

// Setup's answers to the crash layer's questions (kit/crash/
// crash_reporter_client.h): its product and version, where its dumps go,
// and whether its reports may be sent. They read the process-wide install
// details, which must be set.

#include <string>

#include "kit/crash/crash_reporter_client.h"
#include "kit/path_name.h"

namespace installer {

// Where the crash-reporting policy is kept, in HKEY_LOCAL_MACHINE and then
// in HKEY_CURRENT_USER. This is not the product's own policy key that
// install_modes::ReportingIsEnforcedByPolicy reads.
inline constexpr wchar_t kSetupCrashPolicyKey[] =
    L"SOFTWARE\\Policies\\Treskon";

class SetupCrashClient : public kit::CrashReporterClient {
 public:
  // `policy_key` is where the policy is read (tests give their own).
  explicit SetupCrashClient(std::wstring policy_key = kSetupCrashPolicyKey);

  // "Kestrav"; the "ProductVersion" and "SpecialBuild" of the file's version
  // resource, or "0.0.0.0-devel" and none when it has no resource; the
  // channel name, extended stable as "extended".
  kit::CrashProductInfo GetProductNameAndVersion(
      const kit::PathName& exe_path) override;
  // Every channel but stable.
  bool GetShouldDumpLargerDumps() override;
  // The product's crash-dump path key (overridden for system-level runs).
  bool GetCrashDumpLocation(kit::PathName* dir) override;
  // Whenever the environment holds "TRESK_HEADLESS", even empty.
  bool IsRunningUnattended() override;
  // Never: only a policy sends setup's reports.
  bool GetCollectStatsConsent() override;
  // The user's "UsageStatsInSample" value: missing or 1.
  bool GetCollectStatsInSample() override;
  // The DWORD "MetricsReportingEnabled" under the policy key, of the machine
  // and else of the user: when found, a policy that enables reporting unless
  // it is 0.
  bool ReportingIsEnforcedByPolicy(bool* enabled) override;

 private:
  const std::wstring policy_key_;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_CRASH_SETUP_CRASH_CLIENT_WIN_H_
