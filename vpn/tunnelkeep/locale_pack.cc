#include "vpn/tunnelkeep/locale_pack.h"

#include <algorithm>

namespace vpn {
namespace {

constexpr uint8_t kMark[] = {'K', 'L', 'P', 'K'};
constexpr uint16_t kVersion = 1;

// One entry's text, or nothing when the cursor holds fewer units or a NUL.
std::optional<std::wstring> ReadText(kit::ByteCursor* cursor, uint16_t length) {
  if (cursor->Remaining() < uint64_t{length} * 2) return std::nullopt;
  std::wstring text;
  text.reserve(length);
  for (uint16_t i = 0; i < length; ++i) {
    uint16_t unit = 0;
    if (!cursor->ReadValue(&unit) || unit == 0) return std::nullopt;
    text.push_back(static_cast<wchar_t>(unit));
  }
  return text;
}

}  // namespace

std::optional<LocalePack> LocalePack::Parse(kit::ConstByteRange bytes) {
  kit::ByteCursor cursor(bytes);
  uint16_t version = 0;
  uint16_t count = 0;
  if (!cursor.ConsumeIfStartsWith(kMark) || !cursor.ReadValue(&version) ||
      version != kVersion || !cursor.ReadValue(&count)) {
    return std::nullopt;
  }
  std::vector<std::pair<uint16_t, std::wstring>> entries;
  // Each entry takes at least its id and length, so a count the bytes
  // cannot hold reserves nothing.
  if (cursor.Remaining() >= uint64_t{count} * 4) entries.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t id = 0;
    uint16_t length = 0;
    if (!cursor.ReadValue(&id) || !cursor.ReadValue(&length))
      return std::nullopt;
    if (!entries.empty() && id <= entries.back().first) return std::nullopt;
    std::optional<std::wstring> text = ReadText(&cursor, length);
    if (!text) return std::nullopt;
    entries.emplace_back(id, std::move(*text));
  }
  if (!cursor.empty()) return std::nullopt;
  return LocalePack(std::move(entries));
}

const std::wstring* LocalePack::GetString(uint16_t id) const {
  const auto it = std::lower_bound(
      entries_.begin(), entries_.end(), id,
      [](const auto& entry, uint16_t wanted) { return entry.first < wanted; });
  return it != entries_.end() && it->first == id ? &it->second : nullptr;
}

}  // namespace vpn
