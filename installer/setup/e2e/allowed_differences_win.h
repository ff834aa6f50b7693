#ifndef INSTALLER_SETUP_E2E_ALLOWED_DIFFERENCES_WIN_H_
#define INSTALLER_SETUP_E2E_ALLOWED_DIFFERENCES_WIN_H_

// The differences a run of setup may leave between the snapshots before and
// after it, each row one value, key, file or directory with its reason.

#include <optional>
#include <string>
#include <vector>

#include "installer/setup/e2e/snapshot_compare.h"

namespace installer::e2e {

// What a row table depends on; the install details must be set for the
// level (the updater keys are per mode).
struct RunFacts {
  bool system_level = false;
  // The installed version an update starts from; empty for a first install.
  std::string current_version;
};

// What the updater is told of every run: its result and progress values.
std::vector<AllowedDifference> ResultValueDifferences(const RunFacts& facts);

// A run refused before anything was installed (an older version over a
// newer one): the result values, setup's log and metrics.
std::vector<AllowedDifference> RefusedInstallDifferences(const RunFacts& facts);

// A run whose install list failed and was rolled back: the result values,
// setup's log and metrics, the "ap" marker, the items that are never rolled
// back, the one-time VPN clean-up marker, and what Wine itself changes.
std::vector<AllowedDifference> FailedInstallDifferences(const RunFacts& facts);

// An uninstall against the machine before the install: what the updater
// owns stays (its ClientState values), and setup's log and metrics.
std::vector<AllowedDifference> UninstallDifferences(const RunFacts& facts);

// The tables by name for the scripts: "result-values", "refused-install",
// "failed-install", "uninstall", each followed by "-user" or "-system"; nothing
// for another name. Sets the install details.
std::optional<std::vector<AllowedDifference>> AllowedDifferencesNamed(
    const std::string& name);

}  // namespace installer::e2e

#endif  // INSTALLER_SETUP_E2E_ALLOWED_DIFFERENCES_WIN_H_
