#include "install_modes/registry_value_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace install_modes {
namespace {

void PutUint32(std::vector<uint8_t>* bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    (*bytes)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A full-information record: header, the value name "v" and the data right
// after it.
std::vector<uint8_t> Record(uint32_t type, const std::vector<uint8_t>& data) {
  constexpr size_t kDataOffset = 20 + 2;
  std::vector<uint8_t> record(kDataOffset + data.size());
  PutUint32(&record, 4, type);
  PutUint32(&record, 8, static_cast<uint32_t>(kDataOffset));
  PutUint32(&record, 12, static_cast<uint32_t>(data.size()));
  PutUint32(&record, 16, 2);
  record[20] = 'v';
  for (size_t i = 0; i < data.size(); ++i) record[kDataOffset + i] = data[i];
  return record;
}

TEST(RegistryValueDataTest, ParsesARecord) {
  uint32_t type = 0;
  std::vector<uint8_t> data;
  ASSERT_TRUE(ParseKeyValueFullInformation(Record(kRegDword, {1, 2, 3, 4}),
                                           &type, &data));
  EXPECT_EQ(type, kRegDword);
  EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3, 4}));

  data = {9};
  ASSERT_TRUE(ParseKeyValueFullInformation(Record(kRegSz, {}), &type, &data));
  EXPECT_EQ(type, kRegSz);
  EXPECT_TRUE(data.empty());
}

TEST(RegistryValueDataTest, RejectsDataOutsideTheRecord) {
  std::vector<uint8_t> record = Record(kRegDword, {1, 2, 3, 4});
  uint32_t type = 0;
  std::vector<uint8_t> data;

  EXPECT_FALSE(
      ParseKeyValueFullInformation(std::span(record).first(19), &type, &data));
  EXPECT_FALSE(ParseKeyValueFullInformation(
      std::span(record).first(record.size() - 1), &type, &data));
  std::vector<uint8_t> bad = record;
  PutUint32(&bad, 12, 5);  // One byte longer than the record holds.
  EXPECT_FALSE(ParseKeyValueFullInformation(bad, &type, &data));
  bad = record;
  PutUint32(&bad, 8, 0xFFFFFFFF);  // An offset that would wrap in 32 bits.
  EXPECT_FALSE(ParseKeyValueFullInformation(bad, &type, &data));
  bad = record;
  PutUint32(&bad, 12, 0xFFFFFFFF);
  EXPECT_FALSE(ParseKeyValueFullInformation(bad, &type, &data));
  EXPECT_EQ(type, 0u);
}

// Answers queries from a script of (status, reported length, record) steps.
struct ScriptedQuery {
  struct Step {
    int32_t status;
    std::vector<uint8_t>
        record;  // Copied when it fits; its size is the reported length.
  };
  std::vector<Step> steps;
  std::vector<uint32_t> sizes_seen;

  int32_t operator()(void* buffer, uint32_t size, uint32_t* result_length) {
    const Step& step = steps.at(sizes_seen.size());
    sizes_seen.push_back(size);
    *result_length = static_cast<uint32_t>(step.record.size());
    if (step.status >= 0)
      std::memcpy(buffer, step.record.data(), step.record.size());
    return step.status;
  }
};

TEST(RegistryValueDataTest, GrowsTheBufferToTheReportedLength) {
  const std::vector<uint8_t> big =
      Record(kRegSz, std::vector<uint8_t>(40, 'a'));
  ScriptedQuery script{{{kStatusBufferOverflow, big}, {kStatusSuccess, big}}};
  uint32_t type = 0;
  std::vector<uint8_t> data;
  ASSERT_TRUE(QueryValueWithRetries(std::ref(script), &type, &data));
  EXPECT_EQ(script.sizes_seen,
            (std::vector<uint32_t>{24, static_cast<uint32_t>(big.size())}));
  EXPECT_EQ(data, std::vector<uint8_t>(40, 'a'));
}

TEST(RegistryValueDataTest, GivesUpOnAValueThatKeepsGrowing) {
  ScriptedQuery script;
  for (int i = 0; i < 5; ++i) {
    script.steps.push_back(
        {kStatusBufferTooSmall,
         std::vector<uint8_t>(30 + 10 * static_cast<size_t>(i))});
  }
  uint32_t type = 0;
  std::vector<uint8_t> data;
  EXPECT_FALSE(QueryValueWithRetries(std::ref(script), &type, &data));
  EXPECT_EQ(script.sizes_seen.size(), 5u);
}

TEST(RegistryValueDataTest, FifthCallMaySucceed) {
  const std::vector<uint8_t> record = Record(kRegDword, {7, 0, 0, 0});
  ScriptedQuery script;
  for (int i = 0; i < 4; ++i)
    script.steps.push_back({kStatusBufferTooSmall, record});
  script.steps.push_back({kStatusSuccess, record});
  uint32_t type = 0;
  std::vector<uint8_t> data;
  EXPECT_TRUE(QueryValueWithRetries(std::ref(script), &type, &data));
}

TEST(RegistryValueDataTest, OtherFailuresEndTheQuery) {
  ScriptedQuery script{{{static_cast<int32_t>(0xC0000034), {}}}};
  uint32_t type = 0;
  std::vector<uint8_t> data;
  EXPECT_FALSE(QueryValueWithRetries(std::ref(script), &type, &data));
  EXPECT_EQ(script.sizes_seen.size(), 1u);
}

TEST(RegistryValueDataTest, EnsureNulTerminated) {
  const struct {
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
  } kCases[] = {
      {{}, {0, 0}},
      {{'a'}, {'a', 0, 0, 0}},
      {{'a', 0}, {'a', 0, 0, 0}},
      {{'a', 0, 'b'}, {'a', 0, 'b', 0, 0, 0}},
      {{'a', 0, 0, 0}, {'a', 0, 0, 0}},
      {{0, 0}, {0, 0}},
  };
  for (const auto& c : kCases) {
    std::vector<uint8_t> data = c.in;
    EnsureNulTerminated(&data);
    EXPECT_EQ(data, c.out);
  }
}

TEST(RegistryValueDataTest, TextStopsAtTheFirstNul) {
  EXPECT_EQ(TextFromRegistryString({'b', 0, 'e', 0, 't', 0, 'a', 0, 0, 0}),
            L"beta");
  EXPECT_EQ(TextFromRegistryString({'d', 0, 'e', 0, 'v', 0}), L"dev");
  EXPECT_EQ(TextFromRegistryString({'d', 0, 'e', 0, 'v'}), L"dev");
  EXPECT_EQ(TextFromRegistryString({'a', 0, 0, 0, 'b', 0}), L"a");
  EXPECT_EQ(TextFromRegistryString({}), L"");
  EXPECT_EQ(TextFromRegistryString({0xE9, 0x00, 0x1F, 0x04}), L"\u00E9\u041F");
}

TEST(RegistryValueDataTest, Dword) {
  uint32_t value = 5;
  EXPECT_FALSE(DwordFromRegistryData(std::vector<uint8_t>{1, 0, 0}, &value));
  EXPECT_EQ(value, 5u);
  EXPECT_TRUE(DwordFromRegistryData(
      std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12, 9}, &value));
  EXPECT_EQ(value, 0x12345678u);
}

}  // namespace
}  // namespace install_modes
