#ifndef INSTALLER_SETUP_CRASH_SETUP_CRASH_KEYS_H_
#define INSTALLER_SETUP_CRASH_SETUP_CRASH_KEYS_H_

// The crash keys setup records: its command line and the version it works
// on. They are process-wide (kit/crash/crash_keys.h) and each call
// overwrites what an earlier one set.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/version_number.h"

namespace installer {

// Returns true for an element (in UTF-8) to leave out of the switch keys.
using SwitchFilter = std::function<bool(std::string_view element)>;

// "num-switches": the count of the elements of `argv` after the program
// (argv[0]); then each element not filtered out, as written and in order,
// its first 64 bytes of UTF-8 in "switch-1", "switch-2", ...; switch keys
// beyond those recorded are cleared. An empty filter leaves nothing out.
// `argv` is the command line as split, not as parsed: a report shows what
// the process was given, repeats, letter case and all.
void SetSwitchCrashKeys(const std::vector<std::wstring>& argv,
                        const SwitchFilter& filter);

// "current-version": the dotted version, or cleared when it is not valid.
void SetCurrentVersionCrashKey(const kit::VersionNumber& version);

}  // namespace installer

#endif  // INSTALLER_SETUP_CRASH_SETUP_CRASH_KEYS_H_
