#include "install_modes/text_util.h"

#include <gtest/gtest.h>

namespace install_modes {
namespace {

TEST(TextUtilTest, RoundTrip) {
  EXPECT_EQ(Utf8ToUtf16(""), L"");
  EXPECT_EQ(Utf16ToUtf8(L""), "");
  EXPECT_EQ(Utf8ToUtf16("Kestrav \xC3\xA9"), L"Kestrav \u00E9");
  EXPECT_EQ(Utf16ToUtf8(L"Kestrav \u00E9"), "Kestrav \xC3\xA9");
}

TEST(TextUtilTest, InvalidSequencesAreReplaced) {
  EXPECT_EQ(Utf8ToUtf16("a\xFF"
                        "b"),
            L"a\uFFFDb");
}

}  // namespace
}  // namespace install_modes
