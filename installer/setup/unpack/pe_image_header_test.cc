#include "installer/setup/unpack/pe_image_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace installer {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kNewHeader = 0x80;
constexpr uint32_t kFileHeader = kNewHeader + 4;
constexpr uint32_t kOptionalHeader = kFileHeader + 20;
constexpr uint32_t kSizeOfImage = 0x00123000;

void Put16(Bytes& bytes, uint32_t offset, uint16_t value) {
  bytes[offset] = value & 0xFF;
  bytes[offset + 1] = value >> 8;
}
void Put32(Bytes& bytes, uint32_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = (value >> (8 * i)) & 0xFF;
}

// Headers as a linker writes them: 16 data directories, `sections` section
// headers, the rest of the page zero.
Bytes MakeHeaders(bool is_64_bit, uint16_t sections = 3) {
  Bytes bytes(kPeHeaderCheckSize, 0);
  bytes[0] = 'M';
  bytes[1] = 'Z';
  Put32(bytes, 60, kNewHeader);
  bytes[kNewHeader] = 'P';
  bytes[kNewHeader + 1] = 'E';
  Put16(bytes, kFileHeader + 2, sections);
  const uint16_t optional_size = is_64_bit ? 240 : 224;
  Put16(bytes, kFileHeader + 16, optional_size);
  Put16(bytes, kOptionalHeader, is_64_bit ? 0x20B : 0x10B);
  Put32(bytes, kOptionalHeader + 56, kSizeOfImage);
  Put32(bytes, kOptionalHeader + (is_64_bit ? 108 : 92), 16);
  return bytes;
}

TEST(PeImageHeaderTest, ReadsTheImageSizeOfBothImageForms) {
  EXPECT_EQ(ReadPeSizeOfImage(MakeHeaders(true)), kSizeOfImage);
  EXPECT_EQ(ReadPeSizeOfImage(MakeHeaders(false)), kSizeOfImage);
}

struct Mutation {
  std::string name;
  std::function<void(Bytes&)> change;
  bool still_valid;
};

// Every field the check reads, at and just past its limit, in both forms.
TEST(PeImageHeaderTest, EachFieldAtItsLimit) {
  const uint32_t last_section_end_64 = kOptionalHeader + 240 + 3 * 40;
  const std::vector<Mutation> mutations = {
      {"no MZ", [](Bytes& b) { b[1] = 'X'; }, false},
      {"lower-case mz", [](Bytes& b) { b[0] = 'm'; }, false},
      {"only the DOS header's 63 bytes", [](Bytes& b) { b.resize(63); }, false},
      {"negative header offset", [](Bytes& b) { Put32(b, 60, 0x80000000); },
       false},
      {"header offset past the end", [](Bytes& b) { Put32(b, 60, 4093); },
       false},
      {"header offset far past the end",
       [](Bytes& b) { Put32(b, 60, 0x7FFFFFFF); }, false},
      {"signature PE\\0\\1", [](Bytes& b) { b[kNewHeader + 3] = 1; }, false},
      {"signature cut short", [](Bytes& b) { b.resize(kNewHeader + 3); },
       false},
      {"file header cut short", [](Bytes& b) { b.resize(kFileHeader + 19); },
       false},
      {"optional header size 1",
       [](Bytes& b) { Put16(b, kFileHeader + 16, 1); }, false},
      {"no byte of optional header",
       [](Bytes& b) { b.resize(kOptionalHeader); }, false},
      {"magic of a ROM image",
       [](Bytes& b) { Put16(b, kOptionalHeader, 0x107); }, false},
      {"optional header smaller than the directories' offset",
       [](Bytes& b) { Put16(b, kFileHeader + 16, 111); }, false},
      {"optional header exactly without directories",
       [](Bytes& b) {
         Put16(b, kFileHeader + 16, 112);
         Put32(b, kOptionalHeader + 108, 0);
       },
       true},
      {"one directory too many",
       [](Bytes& b) { Put32(b, kOptionalHeader + 108, 17); }, false},
      {"directory count that overflows",
       [](Bytes& b) { Put32(b, kOptionalHeader + 108, 0xFFFFFFFF); }, false},
      {"optional header longer than the bytes",
       [](Bytes& b) { Put16(b, kFileHeader + 16, 0xFFFF); }, false},
      {"section table cut by one byte",
       [&](Bytes& b) { b.resize(last_section_end_64 - 1); }, false},
      {"section table just fits",
       [&](Bytes& b) { b.resize(last_section_end_64); }, true},
      {"section count past the page",
       [](Bytes& b) { Put16(b, kFileHeader + 2, 0xFFFF); }, false},
      {"no sections", [](Bytes& b) { Put16(b, kFileHeader + 2, 0); }, true},
  };
  for (const Mutation& mutation : mutations) {
    SCOPED_TRACE(mutation.name);
    Bytes bytes = MakeHeaders(true);
    mutation.change(bytes);
    EXPECT_EQ(ReadPeSizeOfImage(bytes).has_value(), mutation.still_valid);
  }
}

TEST(PeImageHeaderTest, ThirtyTwoBitImagesUseTheirOwnDirectoryFields) {
  Bytes bytes = MakeHeaders(false);
  Put16(bytes, kFileHeader + 16, 95);
  EXPECT_FALSE(ReadPeSizeOfImage(bytes));
  bytes = MakeHeaders(false);
  Put32(bytes, kOptionalHeader + 92, 17);
  EXPECT_FALSE(ReadPeSizeOfImage(bytes));
  bytes = MakeHeaders(false);
  Put16(bytes, kFileHeader + 16, 96);
  Put32(bytes, kOptionalHeader + 92, 0);
  EXPECT_EQ(ReadPeSizeOfImage(bytes), kSizeOfImage);
}

TEST(PeImageHeaderTest, EmptyInputIsNoImage) {
  EXPECT_FALSE(ReadPeSizeOfImage({}));
}

}  // namespace
}  // namespace installer
