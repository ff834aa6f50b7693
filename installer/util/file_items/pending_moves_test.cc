#include "installer/util/file_items/pending_moves.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace installer {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// UTF-16LE bytes of `text`, each wchar_t one unit.
std::vector<uint8_t> Bytes(std::wstring_view text) {
  std::vector<uint8_t> bytes;
  for (wchar_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
  }
  return bytes;
}

TEST(PendingMovesTest, ParsesPairsAndDropsTheClosingString) {
  const std::wstring value(L"\\??\\C:\\a\0\0\\??\\C:\\b\0!\\??\\C:\\c\0\0", 30);
  std::vector<PendingMove> moves;
  const std::vector<uint8_t> bytes = Bytes(value);
  ASSERT_TRUE(ParsePendingMoves(bytes.data(), bytes.size(), &moves));
  EXPECT_THAT(moves, ElementsAre(PendingMove{L"\\??\\C:\\a", L""},
                                 PendingMove{L"\\??\\C:\\b", L"!\\??\\C:\\c"}));
}

TEST(PendingMovesTest, ShortDataHoldsNothing) {
  std::vector<PendingMove> moves;
  const std::vector<uint8_t> bytes = {'a', 0, 0};
  EXPECT_TRUE(ParsePendingMoves(bytes.data(), bytes.size(), &moves));
  EXPECT_THAT(moves, IsEmpty());
  EXPECT_TRUE(ParsePendingMoves(nullptr, 0, &moves));
}

TEST(PendingMovesTest, RefusesDataWithoutTheClosingNuls) {
  std::vector<PendingMove> moves;
  for (std::wstring_view value :
       {std::wstring_view(L"ab\0c", 4), std::wstring_view(L"abcd")}) {
    const std::vector<uint8_t> bytes = Bytes(value);
    EXPECT_FALSE(ParsePendingMoves(bytes.data(), bytes.size(), &moves));
  }
  EXPECT_THAT(moves, IsEmpty());
}

TEST(PendingMovesTest, BuildAndParseRoundTrip) {
  const std::vector<PendingMove> moves = {{L"\\??\\C:\\x", L""}, {L"a", L"!b"}};
  const std::vector<uint8_t> bytes = BuildPendingMovesValue(moves);
  EXPECT_EQ(bytes, Bytes(std::wstring_view(L"\\??\\C:\\x\0\0a\0!b\0\0", 16)));
  std::vector<PendingMove> parsed;
  ASSERT_TRUE(ParsePendingMoves(bytes.data(), bytes.size(), &parsed));
  EXPECT_EQ(parsed, moves);
}

TEST(PendingMovesTest, StripsTheStarDigitAndNtPrefixes) {
  EXPECT_EQ(StripPendingMovePrefixes(L"*1\\??\\C:\\a"), L"C:\\a");
  EXPECT_EQ(StripPendingMovePrefixes(L"\\??\\C:\\a"), L"C:\\a");
  EXPECT_EQ(StripPendingMovePrefixes(L"*x\\??\\C:\\a"), L"*x\\??\\C:\\a");
  EXPECT_EQ(StripPendingMovePrefixes(L"C:\\a"), L"C:\\a");
}

TEST(PendingMovesTest, PrefixMatchesEndOnlyAtComponentBoundaries) {
  struct Case {
    std::wstring_view path;
    size_t length;
    bool boundary;
  } cases[] = {
      {L"C:\\X\\App", 8, true},    {L"C:\\X\\App\\f", 8, true},
      {L"C:\\X\\App/f", 8, true},  {L"C:\\X\\AppOld\\f", 8, false},
      {L"C:\\X\\App\\f", 9, true},  // The needle ends with its separator.
      {L"C:\\X", 8, false},        {L"C:\\a", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EndsAtPathBoundary(c.path, c.length), c.boundary)
        << std::string(c.path.begin(), c.path.end()) << " " << c.length;
  }
}

}  // namespace
}  // namespace installer
