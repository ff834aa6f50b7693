#include "kit/system_error.h"

#include <gtest/gtest.h>

#include "kit/logging.h"

namespace kit {
namespace {

TEST(SystemErrorTextTest, GivesTheSystemTextWithoutTrailingLineBreaks) {
  std::string text = SystemErrorText(2);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text, "Unknown error");
  EXPECT_NE(text.back(), '\n');
  EXPECT_NE(text.back(), '\r');
  EXPECT_NE(text.back(), ' ');
}

// The C library names unknown values itself; where the system has no text, the
// fallback names them (system_error_win_test.cc).
TEST(SystemErrorTextTest, CodeUnknownToTheSystemStillHasText) {
  EXPECT_FALSE(SystemErrorText(123456).empty());
}

TEST(SystemErrorTextTest, LoggingAppendsTheCodeToTheSameText) {
  EXPECT_EQ(SystemErrorCodeToString(5), SystemErrorText(5) + " (0x5)");
}

}  // namespace
}  // namespace kit
