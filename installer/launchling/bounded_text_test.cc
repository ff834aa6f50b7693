#include "installer/launchling/bounded_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace launchling {
namespace {

// A buffer of `size` characters followed by guard characters that no
// operation may touch.
class GuardedBuffer {
 public:
  explicit GuardedBuffer(size_t size, const std::wstring& initial = L"")
      : storage_(size + kGuard, L'#'), size_(size) {
    if (size == 0) return;
    const size_t length = initial.size() < size ? initial.size() : 0;
    initial.copy(storage_.data(), length);
    storage_[length] = L'\0';
  }
  wchar_t* data() { return storage_.data(); }
  size_t size() const { return size_; }
  std::wstring text() const { return storage_.data(); }
  bool GuardIntact() const {
    for (size_t i = size_; i < storage_.size(); ++i) {
      if (storage_[i] != L'#') return false;
    }
    return true;
  }

 private:
  static constexpr size_t kGuard = 4;
  std::vector<wchar_t> storage_;
  size_t size_;
};

TEST(BoundedTextTest, LengthStopsAtTheBufferAndTreatsMissingAsEmpty) {
  const wchar_t kAbc[] = L"abc";
  const wchar_t kUnterminated[] = {L'a', L'b', L'c', L'd'};
  struct Case {
    const wchar_t* text;
    size_t size;
    size_t length;
  } const cases[] = {
      {nullptr, 10, 0}, {kAbc, 0, 0},          {kAbc, 1, 0},
      {kAbc, 2, 1},     {kAbc, 3, 2},          {kAbc, 4, 3},
      {kAbc, 100, 3},   {kUnterminated, 4, 3}, {L"", 10, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoundedLength(c.text, c.size), c.length)
        << (c.text ? c.text : L"(null)") << " in " << c.size;
  }
}

TEST(BoundedTextTest, CopyFitsUpToOneCharacterLessThanTheBufferElseEmpties) {
  struct Case {
    size_t length;
    size_t size;
    bool fits;
  } const cases[] = {
      {259, 260, true}, {260, 260, false}, {300, 260, false},
      {0, 1, true},     {1, 1, false},     {1, 2, true},
  };
  for (const Case& c : cases) {
    GuardedBuffer buffer(c.size, L"old");
    const std::wstring text(c.length, L'x');
    EXPECT_EQ(BoundedCopy(buffer.data(), buffer.size(), text.c_str()), c.fits)
        << c.length << " into " << c.size;
    EXPECT_EQ(buffer.text(), c.fits ? text : L"");
    EXPECT_TRUE(buffer.GuardIntact());
  }
}

TEST(BoundedTextTest, CopyOfAMissingTextGivesAnEmptyText) {
  GuardedBuffer buffer(4, L"old");
  EXPECT_TRUE(BoundedCopy(buffer.data(), buffer.size(), nullptr));
  EXPECT_EQ(buffer.text(), L"");
  EXPECT_FALSE(BoundedCopy(buffer.data(), 0, L""));
}

TEST(BoundedTextTest, AppendThatWouldOverflowLeavesTheEarlierTextInPlace) {
  struct Case {
    size_t existing;
    size_t appended;
    bool fits;
  } const cases[] = {
      {250, 9, true}, {250, 10, false}, {0, 259, true},
      {259, 0, true}, {259, 1, false},  {0, 260, false},
  };
  for (const Case& c : cases) {
    const std::wstring existing(c.existing, L'a');
    const std::wstring appended(c.appended, L'b');
    GuardedBuffer buffer(260, existing);
    EXPECT_EQ(BoundedAppend(buffer.data(), buffer.size(), appended.c_str()),
              c.fits)
        << c.existing << " + " << c.appended;
    EXPECT_EQ(buffer.text(), c.fits ? existing + appended : existing);
    EXPECT_TRUE(buffer.GuardIntact());
  }
}

TEST(BoundedTextTest, AppendToABufferWithoutATerminatedTextFails) {
  wchar_t full[3] = {L'a', L'b', L'c'};
  EXPECT_FALSE(BoundedAppend(full, 3, L""));
  EXPECT_EQ(full[2], L'c');
}

TEST(BoundedTextTest, AffixTestsFoldOnlyAsciiLetters) {
  struct Case {
    const wchar_t* text;
    const wchar_t* needle;
    bool starts;
    bool ends;
    bool contains;
  } const cases[] = {
      {L"1.1-beta-full", L"-full", false, true, true},
      {L"1.1-beta-FULL", L"-full", false, true, true},
      {L"-Full-x", L"-full", true, false, true},
      {L"TRESK.PACKED.7Z", L"tresk", true, false, true},
      {L"setup", L"setup.exe", false, false, false},
      {L"abc", L"", true, true, true},
      {L"abc", nullptr, true, true, true},
      {nullptr, L"", true, true, true},
      {nullptr, L"a", false, false, false},
      {L"", L"a", false, false, false},
      // Only A-Z fold: accented letters and neighbours of the range compare
      // exactly.
      {L"\u00C9T\u00C9", L"\u00E9t\u00E9", false, false, false},
      {L"[x]", L"{X}", false, false, false},
      {L"C:\\Program Files\\Tresk\\155.0.7.1\\Installer\\setup.exe",
       L"155.0.7.1", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.text ? c.text : L"(null)") << " / "
                                    << (c.needle ? c.needle : L"(null)"));
    EXPECT_EQ(StartsWithNoCase(c.text, c.needle), c.starts);
    EXPECT_EQ(EndsWithNoCase(c.text, c.needle), c.ends);
    EXPECT_EQ(ContainsNoCase(c.text, c.needle), c.contains);
  }
}

TEST(BoundedTextTest, AfterLastBackslashGivesTheNameOrTheWholeText) {
  const wchar_t kPath[] = L"C:\\Downloads\\launchling.exe";
  EXPECT_STREQ(AfterLastBackslash(kPath), L"launchling.exe");
  const wchar_t kName[] = L"launchling.exe";
  EXPECT_EQ(AfterLastBackslash(kName), kName);
  const wchar_t kDir[] = L"C:\\Downloads\\";
  EXPECT_EQ(AfterLastBackslash(kDir), kDir + 13);
  const wchar_t kEmpty[] = L"";
  EXPECT_EQ(AfterLastBackslash(kEmpty), kEmpty);
}

TEST(BoundedTextTest, HexEncodeWritesUpperCaseHighNibbleFirstWhenItAllFits) {
  const unsigned char kBytes[] = {0x0A, 0xB1, 0xFF, 0x00};
  GuardedBuffer exact(9, L"old");
  EXPECT_TRUE(HexEncode(kBytes, 4, exact.data(), exact.size()));
  EXPECT_EQ(exact.text(), L"0AB1FF00");
  EXPECT_TRUE(exact.GuardIntact());

  GuardedBuffer short_by_one(8, L"old");
  EXPECT_FALSE(HexEncode(kBytes, 4, short_by_one.data(), short_by_one.size()));
  EXPECT_EQ(short_by_one.text(), L"");
  EXPECT_TRUE(short_by_one.GuardIntact());

  GuardedBuffer none(1, L"");
  EXPECT_TRUE(HexEncode(kBytes, 0, none.data(), none.size()));
  EXPECT_EQ(none.text(), L"");
}

}  // namespace
}  // namespace launchling
