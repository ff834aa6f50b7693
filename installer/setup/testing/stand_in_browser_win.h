#ifndef INSTALLER_SETUP_TESTING_STAND_IN_BROWSER_WIN_H_
#define INSTALLER_SETUP_TESTING_STAND_IN_BROWSER_WIN_H_

// Test support: the stand-in browser (stand_in_browser_main_win.cc) put in
// place as "kestrav.exe" with its settings, and the records of its starts. A
// test target that uses it depends on installer_setup_testing_stand_in_browser.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kit/path_name.h"

namespace installer::test_support {

// The stand-in as built.
kit::PathName StandInBrowserPath();

struct StandInSettings {
  int exit_code = 0;
  // The answer to the uninstall confirmation; 0 lets the uninstall proceed.
  int uninstall_exit_code = 0;
  // When set, each start stays running until this named event is signalled.
  std::wstring stop_event;
  // When set, each start records whether this file or directory exists as it
  // starts ("probe_path_exists").
  kit::PathName probe_path;
};

// Writes `version` over the stand-in's version in `file` (a copy of the
// stand-in). False when the file has no place for it or `version` is too
// long.
bool WriteStandInVersion(const kit::PathName& file, std::string_view version);

// Copies `program` into `directory` as "kestrav.exe" with `version` written
// into it, and writes `settings` beside it.
bool CopyStandInBrowser(const kit::PathName& program,
                        const kit::PathName& directory,
                        std::string_view version,
                        const StandInSettings& settings);

// CopyStandInBrowser of the stand-in as built.
bool InstallStandInBrowser(const kit::PathName& directory,
                           const StandInSettings& settings = {},
                           std::string_view version = "1.0.0.0");

// One start of the stand-in: "command_line", "elevated" ("0" or "1"),
// "integrity" ("medium", "high", ...), "user_sid", "version",
// "starters_environment" ("1" when the starter's environment reached it) and,
// with a probe path in its settings, "probe_path_exists" ("1" or "0").
using StandInRun = std::map<std::string, std::string>;

// Every start recorded in `directory` so far, oldest first.
std::vector<StandInRun> ReadStandInRuns(const kit::PathName& directory);

// Waits until `directory` holds at least `count` records (a start that stays
// running records itself first). False when none came within a minute.
bool WaitForStandInRuns(const kit::PathName& directory, size_t count);

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_TESTING_STAND_IN_BROWSER_WIN_H_
