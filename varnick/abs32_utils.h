#ifndef VARNICK_ABS32_UTILS_H_
#define VARNICK_ABS32_UTILS_H_

// Absolute-address references of an image: the address format, scanning and
// rewriting them, pruning their locations and walking the gaps between them.

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/byte_cursor.h"
#include "varnick/address_map.h"
#include "varnick/disassembler.h"

namespace varnick {

// How an image stores absolute addresses (4 or 8 bytes, the image base added
// to the RVA), with the last address read or formed.
class Abs32Format {
 public:
  Abs32Format(uint8_t width, uint64_t image_base);

  uint8_t width() const { return width_; }
  uint64_t value() const { return value_; }

  // Loads the address at `offset`; false (value unchanged) when its bytes do
  // not fit in `image`.
  bool ReadAt(uint32_t offset, kit::ConstByteRange image);
  // The RVA of the value; kNoRva when it has none.
  uint32_t ValueToRva() const;
  // Forms the address of `rva` into the value; false when it cannot be stored.
  bool SetValueFromRva(uint32_t rva);
  // Stores the value at `offset`; false (nothing written) when its bytes do
  // not fit in `image`.
  bool WriteAt(uint32_t offset, kit::MutableByteRange image) const;

 private:
  uint8_t width_;
  uint64_t image_base_;
  uint64_t value_;
};

// Yields the absolute-address references whose location lies in [lo, hi),
// skipping those that cannot be read or translated.
class Abs32Scanner : public ReferenceScanner {
 public:
  Abs32Scanner(kit::ConstByteRange image, Abs32Format format,
               const std::vector<uint32_t>& locations, uint32_t lo, uint32_t hi,
               const AddressMap& map);

  std::optional<Reference> Next() override;

 private:
  kit::ConstByteRange image_;
  Abs32Format format_;
  std::vector<uint32_t>::const_iterator current_;
  std::vector<uint32_t>::const_iterator end_;
  CachedOffsetFromRva target_rva_to_offset_;
};

// Stores the address of each target at its location.
class Abs32Rewriter : public ReferenceRewriter {
 public:
  Abs32Rewriter(kit::MutableByteRange image, Abs32Format format,
                const AddressMap& map);

  void Put(Reference reference) override;

 private:
  kit::MutableByteRange image_;
  Abs32Format format_;
  CachedRvaFromOffset target_offset_to_rva_;
};

// Removes the locations that hold no usable address (bytes past the image end,
// no RVA, an RVA without offset); returns how many went.
size_t DropUntranslatableAbs32(kit::ConstByteRange image, Abs32Format format,
                               const AddressMap& map,
                               std::vector<uint32_t>* locations);

// Removes each location that lies inside the body of the previous kept one;
// returns how many went.
size_t DropOverlappingAbs32(uint32_t width, std::vector<uint32_t>* locations);

// What PruneAbs32Locations removed.
struct Abs32Prunings {
  size_t untranslatable = 0;
  size_t overlapping = 0;
};

// Sorts the abs32 locations that a disassembler collected from its
// relocations, drops the untranslatable ones and then those overlapping a kept
// body, and trims the storage.
Abs32Prunings PruneAbs32Locations(kit::ConstByteRange image, Abs32Format format,
                                  const AddressMap& map,
                                  std::vector<uint32_t>* locations);

// Walks the stretches of `region` (a view inside `image`) that lie between
// absolute-address bodies. `locations` must not overlap for `width`.
class Abs32GapWalker {
 public:
  Abs32GapWalker(kit::ConstByteRange image, kit::ConstByteRange region,
                 const std::vector<uint32_t>& locations, uint32_t width);

  bool Next();
  kit::ConstByteRange gap() const { return gap_; }

 private:
  kit::ConstByteRange image_;
  uint64_t region_end_;  // Offsets in the image.
  uint64_t low_mark_;
  std::vector<uint32_t>::const_iterator cursor_;
  std::vector<uint32_t>::const_iterator end_;
  uint32_t width_;
  kit::ConstByteRange gap_;
};

}  // namespace varnick

#endif  // VARNICK_ABS32_UTILS_H_
