#include "kit/win/file_name_compare.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/string_conversions.h"

namespace kit {
namespace {

TEST(FileNameCompareTest, EqualOnlyWhenEveryUnitMatchesOnceUpperCased) {
  struct Case {
    std::wstring a;
    std::wstring b;
    bool equal;
  };
  const Case cases[] = {
      {L"C:\\Program Files", L"c:\\PROGRAM FILES", true},
      {L"C:\\Program Files", L"C:\\Program Files", true},
      {L"", L"", true},
      // Letters outside ASCII fold too: a with grave, sharp s stays as is.
      {L"C:\\\u00e0\u00df", L"C:\\\u00c0\u00df", true},
      {L"C:\\Program Files", L"C:\\Program Files\\", false},
      {L"C:\\Program Files", L"C:\\Program Files (x86)", false},
      {L"C:/Program Files", L"C:\\Program Files", false},
      {L"C:\\a", L"C:\\b", false},
      {std::wstring(L"a\0b", 3), std::wstring(L"a\0B", 3), true},
      {std::wstring(L"a\0b", 3), L"a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileNamesEqualIgnoringCase(c.a, c.b), c.equal)
        << WideToUTF8(c.a) << " | " << WideToUTF8(c.b);
    EXPECT_EQ(FileNamesEqualIgnoringCase(c.b, c.a), c.equal);
  }
}

}  // namespace
}  // namespace kit
