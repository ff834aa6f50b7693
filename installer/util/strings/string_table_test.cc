#include "installer/util/strings/string_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace installer {
namespace {

// A block of sixteen entries with the given texts first and empty ones after.
std::vector<uint8_t> Block(const std::vector<std::u16string>& texts) {
  std::vector<uint8_t> bytes;
  auto put = [&bytes](uint16_t unit) {
    bytes.push_back(static_cast<uint8_t>(unit));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  };
  for (size_t i = 0; i < 16; ++i) {
    const std::u16string text = i < texts.size() ? texts[i] : u"";
    put(static_cast<uint16_t>(text.size()));
    for (char16_t unit : text) put(unit);
  }
  return bytes;
}

// The units as wide characters, one each (UTF-16 on Windows).
std::wstring Wide(std::u16string_view units) {
  return std::wstring(units.begin(), units.end());
}

TEST(StringTableTest, SixteenStringsToABlockCountedFromOne) {
  const struct {
    int64_t id;
    uint16_t block;
    int entry;
  } cases[] = {
      {0, 1, 0},      {15, 1, 15},    {16, 2, 0},     {1600, 101, 0},
      {2679, 168, 7}, {3912, 245, 8}, {4305, 270, 1}, {1048559, 65535, 15},
  };
  for (const auto& c : cases) {
    const std::optional<StringTableSlot> slot = StringTableSlotOf(c.id);
    ASSERT_TRUE(slot) << c.id;
    EXPECT_EQ(slot->block_id, c.block) << c.id;
    EXPECT_EQ(slot->entry, c.entry) << c.id;
  }
}

TEST(StringTableTest, IdsWithoutABlockHaveNoSlot) {
  for (int64_t id : {int64_t{-1}, int64_t{1048560}, int64_t{INT32_MAX}})
    EXPECT_FALSE(StringTableSlotOf(id)) << id;
}

TEST(StringTableTest, ReadsEveryEntryOfABlock) {
  const std::u16string third = u"\u00e9t\u00e9 \U0001F600";
  const std::vector<uint8_t> block = Block({u"first", u"", third, u"fourth"});
  EXPECT_EQ(ReadStringTableEntry(block, 0), L"first");
  EXPECT_EQ(ReadStringTableEntry(block, 1), L"");
  EXPECT_EQ(ReadStringTableEntry(block, 2), Wide(third));
  EXPECT_EQ(ReadStringTableEntry(block, 3), L"fourth");
  EXPECT_EQ(ReadStringTableEntry(block, 15), L"");
  EXPECT_FALSE(ReadStringTableEntry(block, 16));
  EXPECT_FALSE(ReadStringTableEntry(block, -1));
}

TEST(StringTableTest, ABlockTooShortForTheEntryGivesNothing) {
  const std::vector<uint8_t> block = Block({u"one", u"two"});
  const kit::ConstByteRange bytes(block);
  // Cut inside the second text, inside its length, before it.
  for (size_t size : {size_t{12}, size_t{9}, size_t{8}, size_t{0}}) {
    EXPECT_FALSE(ReadStringTableEntry(bytes.first(size), 1)) << size;
  }
  EXPECT_EQ(ReadStringTableEntry(bytes.first(8), 0), L"one");
  // A length that runs past the end.
  const std::vector<uint8_t> lying = {0xFF, 0x7F, 'a', 0};
  EXPECT_FALSE(ReadStringTableEntry(lying, 0));
  EXPECT_FALSE(ReadStringTableEntry(lying, 1));
}

}  // namespace
}  // namespace installer
