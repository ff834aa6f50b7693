#ifndef INSTALLER_UTIL_FILE_ITEMS_PENDING_MOVES_H_
#define INSTALLER_UTIL_FILE_ITEMS_PENDING_MOVES_H_

// The registry data of the moves and deletes that Windows carries out at the
// next restart: reading and writing it, and the path tests made on its entries.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

// One operation that the system carries out at the next restart, as stored in
// the registry: move `source` to `destination`, or delete `source` when the
// destination is empty. Each wchar_t holds one UTF-16 code unit.
struct PendingMove {
  std::wstring source;
  std::wstring destination;

  bool operator==(const PendingMove& other) const {
    return source == other.source && destination == other.destination;
  }
};

// Reads the REG_MULTI_SZ data of the pending operations (little-endian UTF-16
// strings, source and destination in turn, closed by an extra NUL). Data
// shorter than two units holds no operation. Returns false, with nothing
// appended, when the data does not end with two NULs; a last string without a
// partner (the closing empty one) is dropped.
bool ParsePendingMoves(const uint8_t* data, size_t size,
                       std::vector<PendingMove>* moves);

// The REG_MULTI_SZ data for `moves`: each source and destination with its NUL,
// then one NUL.
std::vector<uint8_t> BuildPendingMovesValue(
    const std::vector<PendingMove>& moves);

// The path a pending operation's source names: without a leading "*" and digit,
// then without a leading "\??\".
std::wstring_view StripPendingMovePrefixes(std::wstring_view source);

// True when the `prefix_length` characters that start `path` end at a component
// boundary: at the end of `path`, before a separator, or after one. So "C:\App"
// is a boundary in "C:\App\x" but not in "C:\AppOld".
bool EndsAtPathBoundary(std::wstring_view path, size_t prefix_length);

}  // namespace installer

#endif  // INSTALLER_UTIL_FILE_ITEMS_PENDING_MOVES_H_
