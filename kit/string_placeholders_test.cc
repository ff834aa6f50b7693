#include "kit/string_placeholders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit {
namespace {

TEST(StringPlaceholdersTest, FillsNumberedPlaceholdersInOrder) {
  const std::vector<std::wstring> product = {L"Kestrav"};
  const std::vector<std::wstring> nine = {L"a", L"b", L"c", L"d", L"e",
                                          L"f", L"g", L"h", L"i"};
  const struct {
    const wchar_t* format;
    const std::vector<std::wstring>* substitutions;
    const wchar_t* expected;
  } cases[] = {
      {L"Provides elevated privileges for $1.", &product,
       L"Provides elevated privileges for Kestrav."},
      {L"$1 and $1", &product, L"Kestrav and Kestrav"},
      {L"$9$8$7$6$5$4$3$2$1", &nine, L"ihgfedcba"},
      {L"$10", &nine, L"a0"},
      {L"no placeholder", &product, L"no placeholder"},
      {L"", &product, L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceStringPlaceholders(c.format, *c.substitutions),
              c.expected);
  }
}

TEST(StringPlaceholdersTest, DoubledDollarIsOneDollar) {
  const std::vector<std::wstring> one = {L"x"};
  EXPECT_EQ(ReplaceStringPlaceholders(L"$$", one), L"$");
  EXPECT_EQ(ReplaceStringPlaceholders(L"$$1", one), L"$1");
  EXPECT_EQ(ReplaceStringPlaceholders(L"$$$1", one), L"$x");
  EXPECT_EQ(ReplaceStringPlaceholders(L"5 $$ each", one), L"5 $ each");
}

TEST(StringPlaceholdersTest, APlaceholderWithoutASubstitutionStaysAsWritten) {
  const std::vector<std::wstring> two = {L"a", L"b"};
  const std::vector<std::wstring> none;
  const struct {
    const wchar_t* format;
    const std::vector<std::wstring>* substitutions;
    const wchar_t* expected;
  } cases[] = {
      {L"$1 $2 $3", &two, L"a b $3"},
      {L"$9", &two, L"$9"},
      {L"$1", &none, L"$1"},
      {L"$0", &two, L"$0"},
      {L"$a", &two, L"$a"},
      {L"end $", &two, L"end $"},
      {L"$", &none, L"$"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceStringPlaceholders(c.format, *c.substitutions),
              c.expected);
  }
}

}  // namespace
}  // namespace kit
