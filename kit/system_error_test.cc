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

TEST(SystemErrorTextTest, CodeWithoutTextIsNamedUnknown) {
#if defined(_WIN32)
  EXPECT_EQ(SystemErrorText(0x2ABCDEF0), "Unknown error");
#else
  // The C library names unknown values itself.
  EXPECT_FALSE(SystemErrorText(123456).empty());
#endif
}

TEST(SystemErrorTextTest, LoggingAppendsTheCodeToTheSameText) {
  EXPECT_EQ(SystemErrorCodeToString(5), SystemErrorText(5) + " (0x5)");
}

}  // namespace
}  // namespace kit
