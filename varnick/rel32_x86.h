#ifndef VARNICK_REL32_X86_H_
#define VARNICK_REL32_X86_H_

// The x86 and x64 relative displacements of an image as rel32 references:
// collecting their locations from code, and their scanner and rewriter.

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/byte_cursor.h"
#include "varnick/address_map.h"
#include "varnick/disassembler.h"
#include "varnick/rel32_detector.h"

namespace varnick {

// The code section of an image that a rel32 scan covers: its bytes and the
// RVA range that a branch may not leave.
struct Rel32CodeRegion {
  kit::ConstByteRange bytes;  // A view inside the image.
  uint32_t rva_begin = 0;
  uint32_t rva_end = 0;
};

// Runs `detector` over the stretches of `region` between the bodies of
// `abs32_locations` (`abs32_width` bytes each) and appends to `locations` the
// displacement of every candidate whose target some section covers, unless
// the candidate is a branch that leaves the region's RVA range.
void CollectX86Rel32Locations(Rel32DetectorX86& detector,
                              kit::ConstByteRange image, const AddressMap& map,
                              Rel32CodeRegion region,
                              const std::vector<uint32_t>& abs32_locations,
                              uint32_t abs32_width,
                              std::vector<uint32_t>* locations);

// Yields the x86/x64 relative displacements listed in `locations` (ascending
// offsets of 4-byte displacements) that lie in [lo, hi), with the offset each
// one reaches.
class Rel32ScannerX86 : public ReferenceScanner {
 public:
  Rel32ScannerX86(kit::ConstByteRange image, uint32_t lo, uint32_t hi,
                  const std::vector<uint32_t>& locations,
                  const AddressMap& map);

  std::optional<Reference> Next() override;

 private:
  kit::ConstByteRange image_;
  std::vector<uint32_t>::const_iterator current_;
  std::vector<uint32_t>::const_iterator end_;
  uint32_t hi_;
  CachedRvaFromOffset location_offset_to_rva_;
  CachedOffsetFromRva target_rva_to_offset_;
};

// Re-encodes the displacement at each location so that it reaches the target.
class Rel32RewriterX86 : public ReferenceRewriter {
 public:
  Rel32RewriterX86(kit::MutableByteRange image, const AddressMap& map);

  void Put(Reference reference) override;

 private:
  kit::MutableByteRange image_;
  CachedRvaFromOffset target_offset_to_rva_;
  CachedRvaFromOffset location_offset_to_rva_;
};

}  // namespace varnick

#endif  // VARNICK_REL32_X86_H_
