#include "installer/setup/unpack/pe_image_header.h"

#include <array>

namespace installer {
namespace {

constexpr uint64_t kDosHeaderSize = 64;
constexpr uint64_t kNewHeaderOffsetField = 60;
constexpr uint64_t kFileHeaderSize = 20;
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint64_t kDataDirectorySize = 8;
constexpr uint64_t kSizeOfImageField = 56;

struct OptionalHeaderLayout {
  uint16_t magic;
  uint64_t entry_count_field;
  uint64_t data_directories;
};
constexpr std::array<OptionalHeaderLayout, 2> kLayouts = {{
    {0x10B, 92, 96},   // 32-bit image
    {0x20B, 108, 112}  // 64-bit image
}};

// The little-endian value at `offset` of `range`, when it is there.
template <typename T>
std::optional<T> ValueAt(kit::ConstByteRange range, uint64_t offset) {
  kit::ByteCursor cursor(range);
  T value = 0;
  if (!cursor.Skip(offset) || !cursor.ReadValue(&value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<uint32_t> ReadPeSizeOfImage(kit::ConstByteRange headers) {
  static constexpr uint8_t kDosMagic[] = {'M', 'Z'};
  static constexpr uint8_t kPeSignature[] = {'P', 'E', 0, 0};
  if (headers.size() < kDosHeaderSize ||
      !kit::ByteCursor(headers).StartsWith(kDosMagic)) {
    return std::nullopt;
  }
  const auto new_header =
      ValueAt<uint32_t>(headers, kNewHeaderOffsetField).value();
  if (static_cast<int32_t>(new_header) < 0) return std::nullopt;

  kit::ByteCursor cursor(headers);
  if (!cursor.Skip(new_header) || !cursor.ConsumeIfStartsWith(kPeSignature))
    return std::nullopt;
  const std::optional<kit::ConstByteRange> file_header =
      cursor.TakeRegion(kFileHeaderSize);
  if (!file_header) return std::nullopt;
  const uint16_t section_count = ValueAt<uint16_t>(*file_header, 2).value();
  const uint16_t optional_size = ValueAt<uint16_t>(*file_header, 16).value();

  // The cursor now stands at the optional header.
  const kit::ConstByteRange optional(cursor.position(), cursor.Remaining());
  if (optional_size < 2) return std::nullopt;
  const std::optional<uint16_t> magic = ValueAt<uint16_t>(optional, 0);
  if (!magic) return std::nullopt;
  const OptionalHeaderLayout* layout = nullptr;
  for (const OptionalHeaderLayout& candidate : kLayouts) {
    if (candidate.magic == *magic) layout = &candidate;
  }
  if (layout == nullptr || optional.size() < optional_size ||
      optional_size < layout->data_directories) {
    return std::nullopt;
  }
  const uint32_t entry_count =
      ValueAt<uint32_t>(optional, layout->entry_count_field).value();
  if (entry_count >
      (optional_size - layout->data_directories) / kDataDirectorySize) {
    return std::nullopt;
  }
  if (!cursor.Skip(optional_size) ||
      cursor.Remaining() < uint64_t{section_count} * kSectionHeaderSize) {
    return std::nullopt;
  }
  return ValueAt<uint32_t>(optional, kSizeOfImageField).value();
}

}  // namespace installer
