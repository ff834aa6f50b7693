#include "kit/version_number.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

TEST(VersionNumberTest, ParsesValidAndRejectsInvalidText) {
  struct Case {
    const char* text;
    bool valid;
    const char* printed;
  } cases[] = {
      {"156.1.98.0", true, "156.1.98.0"},
      {"1", true, "1"},
      {"0.0.0.1", true, "0.0.0.1"},
      {"4294967295.0", true, "4294967295.0"},
      {"1.02", true,
       "1.2"},  // Leading zeros are allowed after the first component.
      {"", false, "invalid"},
      {"4294967296", false, "invalid"},
      {"01.2", false, "invalid"},
      {"1..2", false, "invalid"},
      {"1.2.", false, "invalid"},
      {".1", false, "invalid"},
      {"1.-2", false, "invalid"},
      {"+1", false, "invalid"},
      {"1.2 ", false, "invalid"},
      {"1.x", false, "invalid"},
  };
  for (const Case& c : cases) {
    VersionNumber version(c.text);
    EXPECT_EQ(version.IsValid(), c.valid) << c.text;
    EXPECT_EQ(version.ToString(), c.printed) << c.text;
  }
}

TEST(VersionNumberTest, ComparesNumericallyWithMissingComponentsAsZero) {
  EXPECT_LT(VersionNumber("1.9"), VersionNumber("1.10"));
  EXPECT_GT(VersionNumber("2"), VersionNumber("1.99.99"));
  EXPECT_EQ(VersionNumber("1.0"), VersionNumber("1.0.0"));
  EXPECT_EQ(VersionNumber("1.0").CompareTo(VersionNumber("1")), 0);
  EXPECT_LT(VersionNumber("1.0"), VersionNumber("1.0.0.1"));
  EXPECT_NE(VersionNumber(), VersionNumber("1"));
  EXPECT_EQ(VersionNumber(), VersionNumber("bad"));
}

TEST(VersionNumberDeathTest, ComparingAnInvalidVersionIsAnInvariantBreach) {
  EXPECT_DEATH(VersionNumber().CompareTo(VersionNumber("1")), "Check failed");
}

}  // namespace
}  // namespace kit
