#ifndef VARNICK_ADDRESS_MAP_H_
#define VARNICK_ADDRESS_MAP_H_

// Translation between file offsets and RVAs of an image, with synthetic offsets
// for memory that has no file bytes.

#include <cstdint>
#include <vector>

namespace varnick {

inline constexpr uint32_t kNoOffset = 0xFFFFFFFE;
inline constexpr uint32_t kNoRva = 0xFFFFFFFE;
// Every offset or RVA range end, and the synthetic offset space, stays at or
// below this, so that offsets and RVAs never wrap in 32-bit arithmetic.
inline constexpr uint32_t kAddressLimit = 0x7FFFFFFF;

// One stretch of an image and its place in memory. Memory past the file bytes
// (rva_size > offset_size) is the unit's tail: zero-filled, without file
// bytes.
struct AddressMapUnit {
  uint32_t offset_begin = 0;
  uint32_t offset_size = 0;
  uint32_t rva_begin = 0;
  uint32_t rva_size = 0;

  uint32_t offset_end() const { return offset_begin + offset_size; }
  uint32_t rva_end() const { return rva_begin + rva_size; }
  bool has_tail() const { return rva_size > offset_size; }

  friend bool operator==(const AddressMapUnit&,
                         const AddressMapUnit&) = default;
};

enum class AddressMapStatus {
  kSuccess = 0,
  kRangeOverflow = 1,
  kBadOverlap = 2,
  kBadTailOverlap = 3,
  kSyntheticBaseTooLarge = 4,
};

// Converts between file offsets and RVAs of one image. Tail RVAs get synthetic
// offsets at and past `synthetic_offset_base()`, so that they can be reference
// targets like any other offset. Filled once by Build, read-only afterwards.
class AddressMap {
 public:
  AddressMap() = default;
  AddressMap(const AddressMap&) = delete;
  AddressMap& operator=(const AddressMap&) = delete;

  // Validates, normalises and merges `units`; on failure the map stays as it
  // was.
  AddressMapStatus Build(std::vector<AddressMapUnit> units);

  // kNoRva when no unit holds the offset.
  uint32_t RvaFromOffset(uint32_t offset) const;
  // A real or synthetic offset; kNoOffset when no unit holds the RVA.
  uint32_t OffsetFromRva(uint32_t rva) const;

  uint32_t synthetic_offset_base() const { return synthetic_offset_base_; }
  const std::vector<AddressMapUnit>& units_by_offset() const {
    return units_by_offset_;
  }

  // The unit whose file range / RVA range holds the value, or null.
  const AddressMapUnit* UnitHoldingOffset(uint32_t offset) const;
  const AddressMapUnit* UnitHoldingRva(uint32_t rva) const;

  // The offset of `rva` inside `unit`, which holds it.
  uint32_t OffsetInUnit(const AddressMapUnit& unit, uint32_t rva) const;

 private:
  std::vector<AddressMapUnit> units_by_offset_;
  std::vector<AddressMapUnit> units_by_rva_;
  uint32_t synthetic_offset_base_ = 0;
};

// Offset-to-RVA lookups that remember the last unit hit: consecutive queries
// almost always fall in the same section.
class CachedRvaFromOffset {
 public:
  explicit CachedRvaFromOffset(const AddressMap& map) : map_(map) {}
  CachedRvaFromOffset(const CachedRvaFromOffset&) = delete;
  CachedRvaFromOffset& operator=(const CachedRvaFromOffset&) = delete;

  uint32_t Lookup(uint32_t offset);

 private:
  const AddressMap& map_;
  const AddressMapUnit* last_ = nullptr;
};

// RVA-to-offset lookups that remember the last unit hit.
class CachedOffsetFromRva {
 public:
  explicit CachedOffsetFromRva(const AddressMap& map) : map_(map) {}
  CachedOffsetFromRva(const CachedOffsetFromRva&) = delete;
  CachedOffsetFromRva& operator=(const CachedOffsetFromRva&) = delete;

  uint32_t Lookup(uint32_t rva);
  // Whether some unit's RVA range holds `rva`.
  bool Covers(uint32_t rva);

 private:
  // The unit holding `rva`, remembered; null when none does.
  const AddressMapUnit* Find(uint32_t rva);

  const AddressMap& map_;
  const AddressMapUnit* last_ = nullptr;
};

}  // namespace varnick

#endif  // VARNICK_ADDRESS_MAP_H_
