#ifndef INSTALLER_UTIL_STRINGS_STRING_TABLE_H_
#define INSTALLER_UTIL_STRINGS_STRING_TABLE_H_

// The Windows string-table resource format, platform-free: which block and
// entry hold a string resource, and reading one entry of a block.

#include <cstdint>
#include <optional>
#include <string>

#include "kit/byte_cursor.h"

namespace installer {

// Strings are stored sixteen to a block: resource id n is entry n % 16 of the
// block whose resource id (type RT_STRING) is n / 16 + 1.
struct StringTableSlot {
  uint16_t block_id;
  int entry;
};

// The slot of `resource_id`, or nothing when it is negative or its block's id
// does not fit the 16 bits of a resource id (it would name another block).
std::optional<StringTableSlot> StringTableSlotOf(int64_t resource_id);

// Entry `entry` (0 to 15) of a block: sixteen entries, each a little-endian
// 16-bit length n followed by n UTF-16 units; a length of 0 is the empty
// string. Nothing when the block ends before the entry does.
std::optional<std::wstring> ReadStringTableEntry(kit::ConstByteRange block,
                                                 int entry);

}  // namespace installer

#endif  // INSTALLER_UTIL_STRINGS_STRING_TABLE_H_
