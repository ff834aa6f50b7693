#include "varnick/reloc_elf.h"

#include <algorithm>

#include "kit/logging.h"

namespace varnick {

namespace {

uint64_t RoundUp(uint64_t value, uint32_t multiple) {
  return (value + multiple - 1) / multiple * multiple;
}

bool Fits(kit::ConstByteRange image, uint64_t offset, uint64_t size) {
  return offset <= image.size() && image.size() - offset >= size;
}

}  // namespace

void PruneElfRelocSections(std::vector<ElfRelocSection>* sections) {
  uint64_t running_end = 0;
  std::erase_if(*sections, [&running_end](const ElfRelocSection& section) {
    if (section.size == 0 || section.offset < running_end) return true;
    running_end = section.offset + section.size;
    return false;
  });
}

ElfRelocScanner::ElfRelocScanner(kit::ConstByteRange image, uint32_t width,
                                 const std::vector<ElfRelocSection>& sections,
                                 uint32_t type, uint32_t lo, uint32_t hi,
                                 const AddressMap& map)
    : image_(image),
      width_(width),
      type_(type),
      sections_(sections),
      target_rva_to_offset_(map) {
  // No section, or one without an entry grid, holds nothing to read.
  if (sections.empty() || lo > hi ||
      std::any_of(sections.begin(), sections.end(),
                  [](const ElfRelocSection& s) { return s.entry_size == 0; })) {
    section_ = sections.size();
    return;
  }
  auto last_at_or_below = [&sections](uint64_t bound) {
    return std::upper_bound(sections.begin(), sections.end(), bound,
                            [](uint64_t value, const ElfRelocSection& s) {
                              return value < s.offset;
                            });
  };
  auto current = last_at_or_below(lo);
  if (current != sections.begin()) --current;
  section_ = current - sections.begin();
  cursor_ = current->offset;
  if (cursor_ < lo) cursor_ += RoundUp(lo - cursor_, current->entry_size);

  hi_ = hi;
  auto upper = last_at_or_below(hi);
  if (upper != sections.begin()) {
    --upper;
    if (hi - upper->offset < upper->size)
      hi_ = upper->offset + RoundUp(hi - upper->offset, upper->entry_size);
  }
}

std::optional<Reference> ElfRelocScanner::Next() {
  if (section_ >= sections_.size()) return std::nullopt;
  const uint32_t entry_bytes = width_ == 4 ? 8 : 16;
  uint32_t entry_size = sections_[section_].entry_size;
  while (cursor_ + entry_size <= hi_) {
    const ElfRelocSection& section = sections_[section_];
    if (cursor_ >= section.offset + section.size) {
      if (section_ + 1 == sections_.size()) return std::nullopt;
      const ElfRelocSection& next = sections_[section_ + 1];
      if (next.offset + next.entry_size > hi_) return std::nullopt;
      ++section_;
      cursor_ = next.offset;
      entry_size = next.entry_size;
      continue;
    }
    // hi was widened to the entry grid, which may pass the image end.
    if (!Fits(image_, cursor_, entry_bytes)) return std::nullopt;
    const uint64_t location = cursor_;
    cursor_ += entry_size;

    const uint8_t* entry = &image_[location];
    uint32_t rva = kNoRva;
    if (width_ == 4) {
      if (entry[4] != type_) continue;
      rva = kit::LoadLittleEndian<uint32_t>(entry);
    } else if (width_ == 8) {
      if (kit::LoadLittleEndian<uint32_t>(entry + 8) != type_) continue;
      const uint64_t r_offset = kit::LoadLittleEndian<uint64_t>(entry);
      if (r_offset > 0xFFFFFFFFu) {
        LOG(WARNING) << "Warning: Skipping r_offset whose value exceeds "
                        "32-bits.";
        continue;
      }
      rva = static_cast<uint32_t>(r_offset);
    } else {
      continue;
    }
    if (rva == kNoRva) continue;
    const uint32_t target = target_rva_to_offset_.Lookup(rva);
    if (target == kNoOffset || !Fits(image_, target, width_)) continue;
    return Reference{static_cast<uint32_t>(location), target};
  }
  return std::nullopt;
}

ElfRelocRewriter::ElfRelocRewriter(kit::MutableByteRange image, uint32_t width,
                                   const AddressMap& map)
    : image_(image), width_(width), target_offset_to_rva_(map) {}

void ElfRelocRewriter::Put(Reference reference) {
  const uint32_t rva = target_offset_to_rva_.Lookup(reference.target);
  // A target without RVA has no address to store.
  if (rva == kNoRva || !Fits(image_, reference.location, width_)) return;
  for (uint32_t i = 0; i < width_; ++i) {
    image_[reference.location + i] =
        i < 4 ? static_cast<uint8_t>(rva >> (8 * i)) : 0;
  }
}

}  // namespace varnick
