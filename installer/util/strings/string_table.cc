#include "installer/util/strings/string_table.h"

namespace installer {
namespace {

constexpr int kEntriesPerBlock = 16;
constexpr int64_t kMaxBlockId = 0xFFFF;

}  // namespace

std::optional<StringTableSlot> StringTableSlotOf(int64_t resource_id) {
  if (resource_id < 0 || resource_id / kEntriesPerBlock + 1 > kMaxBlockId)
    return std::nullopt;
  return StringTableSlot{
      static_cast<uint16_t>(resource_id / kEntriesPerBlock + 1),
      static_cast<int>(resource_id % kEntriesPerBlock)};
}

std::optional<std::wstring> ReadStringTableEntry(kit::ConstByteRange block,
                                                 int entry) {
  if (entry < 0 || entry >= kEntriesPerBlock) return std::nullopt;
  kit::ByteCursor cursor(block);
  uint16_t length = 0;
  for (int skipped = 0; skipped < entry; ++skipped) {
    if (!cursor.ReadValue(&length) || !cursor.Skip(uint64_t{length} * 2))
      return std::nullopt;
  }
  if (!cursor.ReadValue(&length)) return std::nullopt;
  std::wstring text;
  text.reserve(length);
  for (uint16_t i = 0; i < length; ++i) {
    uint16_t unit = 0;
    if (!cursor.ReadValue(&unit)) return std::nullopt;
    text.push_back(static_cast<wchar_t>(unit));
  }
  return text;
}

}  // namespace installer
