#ifndef VPN_TUNNELKEEP_LOCALE_PACK_H_
#define VPN_TUNNELKEEP_LOCALE_PACK_H_

// The locale packs that hold the VPN program's user-visible texts in one
// language, by 16-bit string id, and their reader. Packs ship with the
// browser and are read from files outside the program, so the reader trusts
// nothing in them.
//
// A pack, all numbers little-endian:
//   "KLPK"        4 bytes, the format's mark
//   version       16 bits: 1
//   count         16 bits: the number of entries
//   count entries, each
//     id          16 bits, greater than the id before it
//     length      16 bits: the text's length in UTF-16 units
//     text        `length` UTF-16 units, none of them NUL
// and nothing after the last entry. write_locale_pack.py writes them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/byte_cursor.h"

namespace vpn {

// A pack larger than this is refused unread: the texts of a whole browser
// take well under a megabyte.
inline constexpr int64_t kMaxLocalePackBytes = 16 << 20;

class LocalePack {
 public:
  // The pack `bytes` hold, or nothing when they do not hold one exactly.
  static std::optional<LocalePack> Parse(kit::ConstByteRange bytes);

  // The text of `id` (UTF-16 units, one per wchar_t), or null when the pack
  // has none; valid as long as the pack.
  const std::wstring* GetString(uint16_t id) const;

  size_t size() const { return entries_.size(); }

 private:
  explicit LocalePack(std::vector<std::pair<uint16_t, std::wstring>> entries)
      : entries_(std::move(entries)) {}

  // Sorted by id, each id once.
  std::vector<std::pair<uint16_t, std::wstring>> entries_;
};

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_LOCALE_PACK_H_
