#include "varnick/abs32_utils.h"

#include <algorithm>

#include "kit/logging.h"

namespace varnick {

Abs32Format::Abs32Format(uint8_t width, uint64_t image_base)
    : width_(width), image_base_(image_base), value_(image_base) {
  CHECK(width == 4 || width == 8);
  CHECK(width == 8 || image_base <= 0xFFFFFFFFu);
}

bool Abs32Format::ReadAt(uint32_t offset, kit::ConstByteRange image) {
  if (offset >= image.size() || image.size() - offset < width_) return false;
  value_ = width_ == 4 ? kit::LoadLittleEndian<uint32_t>(&image[offset])
                       : kit::LoadLittleEndian<uint64_t>(&image[offset]);
  return true;
}

uint32_t Abs32Format::ValueToRva() const {
  if (value_ < image_base_ || value_ - image_base_ >= kAddressLimit)
    return kNoRva;
  return static_cast<uint32_t>(value_ - image_base_);
}

bool Abs32Format::SetValueFromRva(uint32_t rva) {
  if (rva >= kAddressLimit) return false;
  const uint64_t address = image_base_ + rva;
  // A 32-bit address that wrapped past 4 GiB.
  if (width_ == 4 && static_cast<uint32_t>(address) < image_base_) return false;
  value_ = address;
  return true;
}

bool Abs32Format::WriteAt(uint32_t offset, kit::MutableByteRange image) const {
  if (offset >= image.size() || image.size() - offset < width_) return false;
  for (uint32_t i = 0; i < width_; ++i)
    image[offset + i] = static_cast<uint8_t>(value_ >> (8 * i));
  return true;
}

Abs32Scanner::Abs32Scanner(kit::ConstByteRange image, Abs32Format format,
                           const std::vector<uint32_t>& locations, uint32_t lo,
                           uint32_t hi, const AddressMap& map)
    : image_(image), format_(format), target_rva_to_offset_(map) {
  // Bounds the wrong way round hold no reference.
  hi = std::max(lo, hi);
  current_ = std::lower_bound(locations.begin(), locations.end(), lo);
  end_ = std::lower_bound(current_, locations.end(), hi);
}

std::optional<Reference> Abs32Scanner::Next() {
  while (current_ != end_) {
    const uint32_t location = *current_++;
    if (!format_.ReadAt(location, image_)) continue;
    const uint32_t rva = format_.ValueToRva();
    if (rva == kNoRva) continue;
    const uint32_t target = target_rva_to_offset_.Lookup(rva);
    if (target == kNoOffset) continue;
    return Reference{location, target};
  }
  return std::nullopt;
}

Abs32Rewriter::Abs32Rewriter(kit::MutableByteRange image, Abs32Format format,
                             const AddressMap& map)
    : image_(image), format_(format), target_offset_to_rva_(map) {}

void Abs32Rewriter::Put(Reference reference) {
  const uint32_t rva = target_offset_to_rva_.Lookup(reference.target);
  if (rva == kNoRva || !format_.SetValueFromRva(rva)) return;
  format_.WriteAt(reference.location, image_);
}

size_t DropUntranslatableAbs32(kit::ConstByteRange image, Abs32Format format,
                               const AddressMap& map,
                               std::vector<uint32_t>* locations) {
  // The scanner's bound is a 32-bit offset; no location lies at or past it.
  const uint32_t hi = static_cast<uint32_t>(
      std::min<uint64_t>(image.size(), uint64_t{0xFFFFFFFF}));
  std::vector<uint32_t> kept;
  kept.reserve(locations->size());
  Abs32Scanner scanner(image, format, *locations, 0, hi, map);
  while (std::optional<Reference> reference = scanner.Next())
    kept.push_back(reference->location);
  const size_t removed = locations->size() - kept.size();
  *locations = std::move(kept);
  return removed;
}

size_t DropOverlappingAbs32(uint32_t width, std::vector<uint32_t>* locations) {
  if (locations->size() < 2) return 0;
  auto kept_end = locations->begin() + 1;
  for (auto it = kept_end; it != locations->end(); ++it) {
    if (uint64_t{*it} >= uint64_t{*(kept_end - 1)} + width) *kept_end++ = *it;
  }
  const size_t removed = locations->end() - kept_end;
  locations->erase(kept_end, locations->end());
  return removed;
}

Abs32Prunings PruneAbs32Locations(kit::ConstByteRange image, Abs32Format format,
                                  const AddressMap& map,
                                  std::vector<uint32_t>* locations) {
  std::sort(locations->begin(), locations->end());
  Abs32Prunings prunings;
  prunings.untranslatable =
      DropUntranslatableAbs32(image, format, map, locations);
  prunings.overlapping = DropOverlappingAbs32(format.width(), locations);
  locations->shrink_to_fit();
  return prunings;
}

Abs32GapWalker::Abs32GapWalker(kit::ConstByteRange image,
                               kit::ConstByteRange region,
                               const std::vector<uint32_t>& locations,
                               uint32_t width)
    : image_(image),
      region_end_(region.data() - image.data() + region.size()),
      low_mark_(region.data() - image.data()),
      end_(locations.end()),
      width_(width) {
  cursor_ = std::lower_bound(locations.begin(), locations.end(), low_mark_);
  if (cursor_ != locations.begin()) {
    const uint64_t previous_end = uint64_t{*(cursor_ - 1)} + width_;
    low_mark_ = std::max(low_mark_, previous_end);
  }
}

bool Abs32GapWalker::Next() {
  while (cursor_ != end_ && *cursor_ < region_end_) {
    const uint64_t begin = low_mark_;
    const uint64_t location = *cursor_++;
    low_mark_ = location + width_;
    if (location > begin) {
      gap_ = image_.subspan(begin, location - begin);
      return true;
    }
  }
  if (low_mark_ < region_end_) {
    gap_ = image_.subspan(low_mark_, region_end_ - low_mark_);
    low_mark_ = region_end_;
    return true;
  }
  return false;
}

}  // namespace varnick
