#ifndef KIT_BYTE_CURSOR_H_
#define KIT_BYTE_CURSOR_H_

// Bytes from outside (files, patches, registry records) are read through a
// bounded cursor, byte by byte: never a cast to a wider type or a header
// struct, never past the end.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kit {

// Byte ranges, such as those of mapped files.
using ConstByteRange = std::span<const uint8_t>;
using MutableByteRange = std::span<uint8_t>;

// Little-endian load of sizeof(T) bytes; the caller has checked that they are
// there.
template <std::unsigned_integral T>
T LoadLittleEndian(const uint8_t* bytes) {
  T value = 0;
  for (size_t i = 0; i < sizeof(T); ++i)
    value |= static_cast<T>(bytes[i]) << (8 * i);
  return value;
}

// A bounded forward reader over a byte range; it never reads past its end.
class ByteCursor {
 public:
  ByteCursor() = default;
  explicit ByteCursor(ConstByteRange range) : range_(range) {}

  uint64_t Remaining() const { return range_.size(); }
  bool empty() const { return range_.empty(); }
  const uint8_t* position() const { return range_.data(); }

  // Reads a little-endian value of 1, 2, 4 or 8 bytes; fails without moving
  // when fewer remain.
  template <std::unsigned_integral T>
  bool ReadValue(T* value) {
    if (range_.size() < sizeof(T)) return false;
    *value = LoadLittleEndian<T>(range_.data());
    range_ = range_.subspan(sizeof(T));
    return true;
  }

  // Advances by `n` when that many bytes remain; otherwise moves to the end and
  // returns false.
  bool Skip(uint64_t n);

  // The next `n` bytes, advancing past them; nothing (and no movement) when
  // fewer remain.
  std::optional<ConstByteRange> TakeRegion(uint64_t n);

  // Whether the next bytes equal `bytes`; nothing moves.
  bool StartsWith(ConstByteRange bytes) const;

  // As StartsWith, and on success advances past them.
  bool ConsumeIfStartsWith(ConstByteRange bytes);

 private:
  ConstByteRange range_;
};

// Unsigned LEB128 of a 32-bit value (1 to 5 bytes; the fifth byte supplies bits
// 28 to 31 and must end the value). On failure an error is logged and the
// cursor does not move.
std::optional<uint32_t> ReadVarUInt(ByteCursor* cursor);

// Zigzag-coded signed value on top of ReadVarUInt: 0, -1, 1, -2, 2 are stored
// as 0, 1, 2, 3, 4.
std::optional<int32_t> ReadVarInt(ByteCursor* cursor);

}  // namespace kit

#endif  // KIT_BYTE_CURSOR_H_
