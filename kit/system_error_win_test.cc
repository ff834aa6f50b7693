// The Windows half of system_error_test.cc: the system has no text for most
// codes, so the fallback names them.
#include <gtest/gtest.h>

#include "kit/system_error.h"

namespace kit {
namespace {

TEST(SystemErrorTextTest, CodeWithoutTextIsNamedUnknown) {
  EXPECT_EQ(SystemErrorText(0x2ABCDEF0), "Unknown error");
}

}  // namespace
}  // namespace kit
