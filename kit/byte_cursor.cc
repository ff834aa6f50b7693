#include "kit/byte_cursor.h"

#include <algorithm>

#include "kit/logging.h"
#include "kit/stack_trace.h"

namespace kit {

namespace {

// Decodes without logging, so the two public readers can name their own type in
// the message.
std::optional<uint32_t> DecodeVarUInt(ByteCursor* cursor) {
  const uint8_t* bytes = cursor->position();
  const uint64_t available = cursor->Remaining();
  uint32_t value = 0;
  for (uint32_t i = 0; i < 5 && i < available; ++i) {
    const uint8_t byte = bytes[i];
    value |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) {
      cursor->Skip(i + 1);
      return value;
    }
  }
  return std::nullopt;
}

}  // namespace

bool ByteCursor::Skip(uint64_t n) {
  if (range_.size() < n) {
    range_ = range_.subspan(range_.size());
    return false;
  }
  range_ = range_.subspan(n);
  return true;
}

std::optional<ConstByteRange> ByteCursor::TakeRegion(uint64_t n) {
  if (range_.size() < n) return std::nullopt;
  ConstByteRange region = range_.first(n);
  range_ = range_.subspan(n);
  return region;
}

bool ByteCursor::StartsWith(ConstByteRange bytes) const {
  return range_.size() >= bytes.size() &&
         std::equal(bytes.begin(), bytes.end(), range_.begin());
}

bool ByteCursor::ConsumeIfStartsWith(ConstByteRange bytes) {
  if (!StartsWith(bytes)) return false;
  range_ = range_.subspan(bytes.size());
  return true;
}

std::optional<uint32_t> ReadVarUInt(ByteCursor* cursor) {
  std::optional<uint32_t> value = DecodeVarUInt(cursor);
  if (!value) {
    LOG(ERROR) << "Impossible to read VarUInt from source.";
    LOG(ERROR) << CurrentStackTrace();
  }
  return value;
}

std::optional<int32_t> ReadVarInt(ByteCursor* cursor) {
  std::optional<uint32_t> raw = DecodeVarUInt(cursor);
  if (!raw) {
    LOG(ERROR) << "Impossible to read VarInt from source.";
    LOG(ERROR) << CurrentStackTrace();
    return std::nullopt;
  }
  return static_cast<int32_t>((*raw >> 1) ^ (0u - (*raw & 1u)));
}

}  // namespace kit
