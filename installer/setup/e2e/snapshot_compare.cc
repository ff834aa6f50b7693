#include "installer/setup/e2e/snapshot_compare.h"

#include <algorithm>
#include <iterator>

namespace installer::e2e {
namespace {

bool Allowed(std::string_view line,
             const std::vector<AllowedDifference>& allowed) {
  const std::string_view identity = LineIdentity(line);
  return std::any_of(allowed.begin(), allowed.end(),
                     [&](const AllowedDifference& row) {
                       return IdentityMatches(row.identity, identity);
                     });
}

}  // namespace

std::string_view LineIdentity(std::string_view line) {
  const size_t separator = line.find(kSnapshotSeparator);
  return separator == std::string_view::npos ? line : line.substr(0, separator);
}

bool IdentityMatches(std::string_view pattern, std::string_view identity) {
  const size_t star = pattern.find('*');
  if (star == std::string_view::npos) return pattern == identity;
  if (identity.substr(0, star) != pattern.substr(0, star)) return false;
  const std::string_view rest = pattern.substr(star + 1);
  // The star takes as little as it must, and never a backslash.
  for (size_t taken = star; taken <= identity.size(); ++taken) {
    if (IdentityMatches(rest, identity.substr(taken))) return true;
    if (taken < identity.size() && identity[taken] == '\\') break;
  }
  return false;
}

std::vector<std::string> UnexplainedDifferences(
    const std::vector<std::string>& before,
    const std::vector<std::string>& after,
    const std::vector<AllowedDifference>& allowed) {
  std::vector<std::string> gone, added;
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                      std::back_inserter(gone));
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(added));
  std::vector<std::string> unexplained;
  for (const std::string& line : gone) {
    if (!Allowed(line, allowed)) unexplained.push_back("- " + line);
  }
  for (const std::string& line : added) {
    if (!Allowed(line, allowed)) unexplained.push_back("+ " + line);
  }
  return unexplained;
}

}  // namespace installer::e2e
