#include "kit/byte_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/scoped_log_capture.h"

namespace kit {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(ByteCursorTest, ReadsLittleEndianValuesAndStopsAtTheEnd) {
  const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
  ByteCursor cursor(bytes);
  uint32_t word = 0;
  ASSERT_TRUE(cursor.ReadValue(&word));
  EXPECT_EQ(word, 0x04030201u);
  uint16_t half = 0;
  ASSERT_TRUE(cursor.ReadValue(&half));
  EXPECT_EQ(half, 0x0605);
  EXPECT_FALSE(cursor.ReadValue(&half));  // One byte left: no movement.
  EXPECT_EQ(cursor.Remaining(), 1u);
  uint8_t byte = 0;
  EXPECT_TRUE(cursor.ReadValue(&byte));
  EXPECT_EQ(byte, 0x07);
  EXPECT_TRUE(cursor.empty());
}

TEST(ByteCursorTest, SkipTakeAndPrefixes) {
  const Bytes bytes = {'V', 'a', 'r', 'n', 9, 8, 7};
  const Bytes magic = {'V', 'a', 'r', 'n'};
  ByteCursor cursor(bytes);
  EXPECT_TRUE(cursor.StartsWith(magic));
  EXPECT_EQ(cursor.Remaining(), 7u);
  EXPECT_TRUE(cursor.ConsumeIfStartsWith(magic));
  EXPECT_FALSE(cursor.ConsumeIfStartsWith(magic));
  EXPECT_FALSE(cursor.TakeRegion(4));
  std::optional<ConstByteRange> region = cursor.TakeRegion(2);
  ASSERT_TRUE(region);
  EXPECT_EQ((*region)[0], 9);
  EXPECT_FALSE(cursor.Skip(2));  // Only one byte left: moves to the end.
  EXPECT_TRUE(cursor.empty());
}

// A failed read logs its message and then, on a line of its own, the stack
// that led to it.
void ExpectFailureLines(const test_support::ScopedLogCapture& log,
                        const std::string& message) {
  const std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], message);
  EXPECT_EQ(lines[1].rfind("#0 ", 0), 0u) << lines[1];
  EXPECT_EQ(log.severities(), (std::vector<LogSeverity>{LOG_ERROR, LOG_ERROR}));
}

struct VarUIntCase {
  Bytes bytes;
  std::optional<uint32_t> value;
};

TEST(ByteCursorTest, VarUIntDecoding) {
  const VarUIntCase cases[] = {
      {{0x00}, 0u},
      {{0x7F}, 0x7Fu},
      {{0x80, 0x01}, 0x80u},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFFu},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
       0xFFFFFFFFu},  // High bits of the fifth byte dropped.
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x80}, std::nullopt},
      {{0x80, 0x80}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const VarUIntCase& c : cases) {
    test_support::ScopedLogCapture log;
    ByteCursor cursor(c.bytes);
    EXPECT_EQ(ReadVarUInt(&cursor), c.value);
    if (!c.value) {
      EXPECT_EQ(cursor.Remaining(),
                c.bytes.size());  // A failed read does not move.
      ExpectFailureLines(log, "Impossible to read VarUInt from source.");
    } else {
      EXPECT_TRUE(cursor.empty());
    }
  }
}

TEST(ByteCursorTest, VarIntIsZigzag) {
  const Bytes bytes = {0x00, 0x01, 0x02, 0x03, 0x04,
                       0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
  ByteCursor cursor(bytes);
  for (int32_t expected : {0, -1, 1, -2, 2, INT32_MIN}) {
    EXPECT_EQ(ReadVarInt(&cursor), expected);
  }
  test_support::ScopedLogCapture log;
  EXPECT_FALSE(ReadVarInt(&cursor));
  ExpectFailureLines(log, "Impossible to read VarInt from source.");
}

}  // namespace
}  // namespace kit
