#include "varnick/rel32_x86.h"

#include <algorithm>

#include "varnick/abs32_utils.h"

namespace varnick {

namespace {

constexpr uint32_t kDisplacementSize = 4;

bool DisplacementFits(size_t image_size, uint32_t location) {
  return location < image_size && image_size - location >= kDisplacementSize;
}

}  // namespace

void CollectX86Rel32Locations(Rel32DetectorX86& detector,
                              kit::ConstByteRange image, const AddressMap& map,
                              Rel32CodeRegion region,
                              const std::vector<uint32_t>& abs32_locations,
                              uint32_t abs32_width,
                              std::vector<uint32_t>* locations) {
  CachedOffsetFromRva target_lookup(map);
  Abs32GapWalker gaps(image, region.bytes, abs32_locations, abs32_width);
  while (gaps.Next()) {
    detector.SetRange(gaps.gap());
    while (detector.Next()) {
      const Rel32Candidate& candidate = detector.candidate();
      const uint32_t target = candidate.target_rva;
      if (!target_lookup.Covers(target)) continue;
      if (!candidate.may_leave_section &&
          (target < region.rva_begin || target >= region.rva_end)) {
        continue;
      }
      detector.Keep();
      locations->push_back(candidate.location);
    }
  }
}

Rel32ScannerX86::Rel32ScannerX86(kit::ConstByteRange image, uint32_t lo,
                                 uint32_t hi,
                                 const std::vector<uint32_t>& locations,
                                 const AddressMap& map)
    : image_(image),
      current_(std::lower_bound(locations.begin(), locations.end(), lo)),
      end_(locations.end()),
      hi_(hi),
      location_offset_to_rva_(map),
      target_rva_to_offset_(map) {}

std::optional<Reference> Rel32ScannerX86::Next() {
  while (current_ != end_ && *current_ < hi_) {
    const uint32_t location = *current_++;
    if (!DisplacementFits(image_.size(), location)) continue;
    const uint32_t target_rva =
        location_offset_to_rva_.Lookup(location) + kDisplacementSize +
        kit::LoadLittleEndian<uint32_t>(&image_[location]);
    return Reference{location, target_rva_to_offset_.Lookup(target_rva)};
  }
  current_ = end_;
  return std::nullopt;
}

Rel32RewriterX86::Rel32RewriterX86(kit::MutableByteRange image,
                                   const AddressMap& map)
    : image_(image), target_offset_to_rva_(map), location_offset_to_rva_(map) {}

void Rel32RewriterX86::Put(Reference reference) {
  // An equivalence may end inside a displacement at the image's end.
  if (!DisplacementFits(image_.size(), reference.location)) return;
  const uint32_t target_rva = target_offset_to_rva_.Lookup(reference.target);
  const uint32_t location_rva =
      location_offset_to_rva_.Lookup(reference.location);
  if (target_rva == kNoRva) return;
  const uint32_t displacement = target_rva - (location_rva + kDisplacementSize);
  for (uint32_t i = 0; i < kDisplacementSize; ++i) {
    image_[reference.location + i] =
        static_cast<uint8_t>(displacement >> (8 * i));
  }
}

}  // namespace varnick
