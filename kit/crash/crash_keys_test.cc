#include "kit/crash/crash_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/crash/report_text.h"

namespace kit {
namespace {

class CrashKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearCrashKeysForTesting(); }
  void TearDown() override { ClearCrashKeysForTesting(); }

  static std::string Written(size_t capacity = 4096) {
    std::string text(capacity, '\0');
    text.resize(WriteCrashKeys(text.data(), text.size()));
    return text;
  }
};

TEST_F(CrashKeysTest, AValueIsCutAtItsKeysSizeInBytes) {
  const CrashKey key("cut-key", 4);
  key.Set("abcdef");
  EXPECT_EQ(GetCrashKeyValue("cut-key"), "abcd");
  key.Set("ab");
  EXPECT_EQ(GetCrashKeyValue("cut-key"), "ab");
  key.Set(std::string(kMaxCrashKeyValueSize, 'x'));
  EXPECT_EQ(GetCrashKeyValue("cut-key"), "xxxx");
}

TEST_F(CrashKeysTest, AClearedOrUnknownKeyHasNoValue) {
  const CrashKey key("cleared-key", 8);
  EXPECT_FALSE(GetCrashKeyValue("cleared-key"));
  key.Set("");
  EXPECT_EQ(GetCrashKeyValue("cleared-key"), "");
  key.Clear();
  EXPECT_FALSE(GetCrashKeyValue("cleared-key"));
  EXPECT_FALSE(GetCrashKeyValue("never-made"));
}

TEST_F(CrashKeysTest, ASecondKeyOfOneNameIsTheFirstWithItsSize) {
  CrashKey("shared-key", 3).Set("12345");
  const CrashKey again("shared-key", 64);
  EXPECT_EQ(GetCrashKeyValue("shared-key"), "123");
  again.Set("abcdef");
  EXPECT_EQ(GetCrashKeyValue("shared-key"), "abc");
}

TEST_F(CrashKeysTest, WrittenKeysAreTheSetOnesInTheOrderTheyWereMade) {
  const CrashKey first("order-first", 16);
  const CrashKey second("order-second", 16);
  const CrashKey third("order-third", 16);
  third.Set("c");
  first.Set("a\nb");
  const std::string text = Written();
  const ReportEntries entries = ParseReportText(text);
  EXPECT_EQ(entries,
            (ReportEntries{{"order-first", "a\nb"}, {"order-third", "c"}}));
  // A buffer too small for the second line keeps the first whole.
  EXPECT_EQ(Written(text.find('\n') + 3), "order-first=a\\nb\n");
}

TEST_F(CrashKeysTest, KeysBeyondTheTableRecordNothing) {
  // Other tests of this program have made keys already; fill what is left.
  for (size_t i = 0; i < kMaxCrashKeys; ++i)
    CrashKey("fill-" + std::to_string(i), 1);
  const CrashKey extra("one-too-many", 8);
  extra.Set("lost");
  EXPECT_FALSE(GetCrashKeyValue("one-too-many"));
}

}  // namespace
}  // namespace kit
