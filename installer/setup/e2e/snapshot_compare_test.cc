#include "installer/setup/e2e/snapshot_compare.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace installer::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(SnapshotCompareTest, ALineIsNamedByWhatComesBeforeItsData) {
  EXPECT_EQ(LineIdentity("HKCU\\Software\\A [pv] = type=1 bytes=31"),
            "HKCU\\Software\\A [pv]");
  EXPECT_EQ(LineIdentity("HKCU\\Software\\A"), "HKCU\\Software\\A");
}

TEST(SnapshotCompareTest, AStarStandsForOneNameOrPartOfIt) {
  struct Case {
    const char* pattern;
    const char* identity;
    bool matches;
  } cases[] = {
      {"file P\\Temp\\a.log", "file P\\Temp\\a.log", true},
      {"file P\\Temp\\a.log", "file P\\Temp\\a.log2", false},
      {"file P\\M\\*.pma", "file P\\M\\x1.pma", true},
      {"file P\\M\\*.pma", "file P\\M\\.pma", true},
      {"file P\\M\\*.pma", "file P\\M\\sub\\x.pma", false},
      {"file P\\M\\*", "file P\\M", false},
      {"file P\\*\\x", "file P\\a\\x", true},
      {"file P\\*\\x", "file P\\a\\b\\x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IdentityMatches(c.pattern, c.identity), c.matches)
        << c.pattern << " " << c.identity;
  }
}

TEST(SnapshotCompareTest, OnlyTheRowsOfTheTableMayDiffer) {
  const std::vector<std::string> before = {
      "HKCU\\S", "HKCU\\S [InstallerResult] = type=4 bytes=00000000",
      "HKCU\\S [pv] = type=1 bytes=31", "file P\\a = size=1"};
  const std::vector<std::string> after = {
      "HKCU\\S", "HKCU\\S [InstallerResult] = type=4 bytes=01000000",
      "HKCU\\S [pv] = type=1 bytes=32", "file P\\b = size=1"};
  const std::vector<AllowedDifference> allowed = {
      {"HKCU\\S [InstallerResult]", "the run's result for the updater"}};
  EXPECT_THAT(
      UnexplainedDifferences(before, after, allowed),
      ElementsAre("- HKCU\\S [pv] = type=1 bytes=31", "- file P\\a = size=1",
                  "+ HKCU\\S [pv] = type=1 bytes=32", "+ file P\\b = size=1"));
  EXPECT_THAT(UnexplainedDifferences(before, before, {}), IsEmpty());
}

}  // namespace
}  // namespace installer::e2e
