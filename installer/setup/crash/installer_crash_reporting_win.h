#ifndef INSTALLER_SETUP_CRASH_INSTALLER_CRASH_REPORTING_WIN_H_
#define INSTALLER_SETUP_CRASH_INSTALLER_CRASH_REPORTING_WIN_H_

// How setup starts crash reporting: with its own client, its dump
// directory (one only administrators can write to for a system-level run)
// and its logs attached to every report.

#include <functional>

#include "installer/setup/state/installer_state_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "kit/crash/crash_reporting_win.h"

namespace installer {

// The process type setup's reports carry.
inline constexpr char kInstallerProcessType[] = "Tresk Installer";

// Starts reporting with the options setup gives it; the kit's
// StartCrashReporting, or a recorder in tests.
using CrashReportingStarter =
    std::function<bool(const kit::CrashReportingOptions& options)>;

// Installs a SetupCrashClient for the rest of the process. At system level
// the crash-dump path key then points, for the rest of the process, at
// "Crashpad" (created when missing) in the system's temporary directory
// (kit path key 120), or else in the machine's "TEMP" environment value;
// without either, reporting is not started. Then `start` is given the
// process type, the installer log and the updater's log and history of
// this level (each when known) as attachments. True when `start` was called
// and succeeded; nothing here fails the run.
bool StartInstallerCrashReportingAt(const InitialPreferences& preferences,
                                    bool system_level,
                                    const CrashReportingStarter& start);

// The above with the state's install level, starting the kit's crash
// reporting.
void StartInstallerCrashReporting(const InitialPreferences& preferences,
                                  const InstallerState& state);

}  // namespace installer

#endif  // INSTALLER_SETUP_CRASH_INSTALLER_CRASH_REPORTING_WIN_H_
