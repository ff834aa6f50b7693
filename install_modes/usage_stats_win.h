#ifndef INSTALL_MODES_USAGE_STATS_WIN_H_
#define INSTALL_MODES_USAGE_STATS_WIN_H_

// The user's usage-statistics consent and sampling, as the crash reporter
// consults them. They read the process-wide `InstallDetails`, which must be
// set.

namespace install_modes {

// True when a "MetricsReportingEnabled" policy exists (machine first, then
// user); `enabled` then says whether it is non-zero and is untouched otherwise.
bool ReportingIsEnforcedByPolicy(bool* enabled);

// A policy decides; else, at system level, the updater's ClientStateMedium
// "usagestats" when present; else its ClientState "usagestats" of the install
// level. Consent only for a value of 1.
bool GetCollectStatsConsent();

// In sample unless the user's "UsageStatsInSample" value reads as a number
// other than 1.
bool GetCollectStatsInSample();

}  // namespace install_modes

#endif  // INSTALL_MODES_USAGE_STATS_WIN_H_
