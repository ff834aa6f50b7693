#ifndef INSTALLER_SETUP_E2E_SNAPSHOT_COMPARE_H_
#define INSTALLER_SETUP_E2E_SNAPSHOT_COMPARE_H_

// The line-by-line comparison of two machine snapshots, with the table of
// differences a run is allowed to leave.

#include <string>
#include <string_view>
#include <vector>

namespace installer::e2e {

// What parts a snapshot line's name from its data.
inline constexpr std::string_view kSnapshotSeparator = " = ";

// One row of the table: what a single value, key, file or directory is
// called in a snapshot (its line up to " = "), and why it may differ. A "*"
// in the pattern stands for any text without a backslash, for names that
// change from run to run (a log's, a metrics file's).
struct AllowedDifference {
  std::string identity;
  std::string reason;
};

// What names a snapshot line: the text before " = ", or the whole line.
std::string_view LineIdentity(std::string_view line);
bool IdentityMatches(std::string_view pattern, std::string_view identity);

// Both snapshots are sorted lines. Every line only one of them holds, as
// "- <line>" (only before) or "+ <line>" (only after), unless a row of
// `allowed` names it.
std::vector<std::string> UnexplainedDifferences(
    const std::vector<std::string>& before,
    const std::vector<std::string>& after,
    const std::vector<AllowedDifference>& allowed);

}  // namespace installer::e2e

#endif  // INSTALLER_SETUP_E2E_SNAPSHOT_COMPARE_H_
