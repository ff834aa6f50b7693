#include "installer/setup/new_version/install_rules.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "installer/util/preferences/initial_preferences.h"

namespace installer {
namespace {

TEST(IsDowngradeAllowedTest, OnlyATruePreferenceAllowsIt) {
  struct {
    const char* json;
    bool allowed;
  } const kCases[] = {
      {R"({"distribution": {}})", false},
      {R"({"distribution": {"allow_downgrade": false}})", false},
      {R"({"distribution": {"allow_downgrade": "true"}})", false},
      {R"({"distribution": {"allow_downgrade": true}})", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json);
    InitialPreferences preferences;
    ASSERT_TRUE(preferences.Parse(c.json));
    EXPECT_EQ(IsDowngradeAllowed(preferences), c.allowed);
  }
}

TEST(PackageSizeKibTest, CountsSetupOnceOrTwiceAndCapsTheBytes) {
  constexpr uint64_t kCap = 0x3FFFFFFFFFF;
  struct {
    int64_t setup;
    bool system_level;
    uint64_t tree;
    uint32_t kib;
  } const kCases[] = {
      {2048, false, 10 * 1024, 12},
      {2048, true, 10 * 1024, 14},
      // Below a whole KiB the rest is dropped.
      {1000, false, 1000, 1},
      // A size that could not be read counts as nothing.
      {-1, true, 4096, 4},
      {0, true, 0, 0},
      // The cap holds for the sum and for each part, so nothing wraps.
      {0, false, kCap, 0xFFFFFFFF},
      {1024, true, kCap, 0xFFFFFFFF},
      {INT64_MAX, true, UINT64_MAX, 0xFFFFFFFF},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.setup << " " << c.system_level << " " << c.tree);
    EXPECT_EQ(PackageSizeKib(c.setup, c.system_level, c.tree), c.kib);
  }
}

}  // namespace
}  // namespace installer
