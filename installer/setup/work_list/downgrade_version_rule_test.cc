#include "installer/setup/work_list/downgrade_version_rule.h"

#include <gtest/gtest.h>

#include <optional>

#include "kit/version_number.h"

namespace installer {
namespace {

struct DowngradeCase {
  const char* current;  // Empty: nothing installed.
  const char* new_version;
  const char* recorded;  // Empty: nothing recorded.
  DowngradeVersionChange expected;
};

TEST(DowngradeVersionRuleTest,
     TheFirstDowngradesStartIsKeptUntilAnUpdateReachesIt) {
  using enum DowngradeVersionChange;
  const DowngradeCase kCases[] = {
      // A first downgrade records where it started.
      {"2.0", "1.0", "", kRecordCurrent},
      // A later downgrade keeps the first start.
      {"1.5", "1.2", "2.0", kKeep},
      // An update still below it keeps it.
      {"1.2", "1.8", "2.0", kKeep},
      // An update that reaches or passes it clears it.
      {"1.8", "2.0", "2.0", kDelete},
      {"1.8", "2.1", "2.0", kDelete},
      // A repair of the same version below the start keeps it.
      {"1.2", "1.2", "2.0", kKeep},
      // Nothing recorded and no downgrade: cleared (an absent value is fine).
      {"1.0", "2.0", "", kDelete},
      {"1.0", "1.0", "", kDelete},
      // A first install clears whatever a previous product left.
      {"", "1.0", "", kDelete},
      {"", "1.0", "2.0", kDelete},
  };
  for (const DowngradeCase& c : kCases) {
    const std::optional<kit::VersionNumber> recorded =
        *c.recorded ? std::optional(kit::VersionNumber(c.recorded))
                    : std::nullopt;
    EXPECT_EQ(DecideDowngradeVersionChange(kit::VersionNumber(c.current),
                                           kit::VersionNumber(c.new_version),
                                           recorded),
              c.expected)
        << c.current << " -> " << c.new_version << " recorded " << c.recorded;
  }
}

}  // namespace
}  // namespace installer
