#ifndef VARNICK_RELOC_ELF_H_
#define VARNICK_RELOC_ELF_H_

// References held by an ELF image's REL and RELA relocation sections: scanning
// and rewriting them.

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/byte_cursor.h"
#include "varnick/address_map.h"
#include "varnick/disassembler.h"

namespace varnick {

// One REL or RELA section of an ELF image.
struct ElfRelocSection {
  uint64_t offset = 0;
  uint64_t size = 0;
  uint32_t entry_size = 0;

  friend bool operator==(const ElfRelocSection&,
                         const ElfRelocSection&) = default;
};

// Drops, from a list sorted by offset, the empty sections and those that
// start inside an earlier kept one.
void PruneElfRelocSections(std::vector<ElfRelocSection>* sections);

// Yields the entries of one relocation type whose r_offset names a place with
// a whole address inside the image; the entry is the location. Entries cut by
// lo are skipped, entries cut by hi are read whole.
class ElfRelocScanner : public ReferenceScanner {
 public:
  // `width` is the address width, 4 or 8; `sections` stays alive and
  // unchanged while the scanner lives.
  ElfRelocScanner(kit::ConstByteRange image, uint32_t width,
                  const std::vector<ElfRelocSection>& sections, uint32_t type,
                  uint32_t lo, uint32_t hi, const AddressMap& map);

  std::optional<Reference> Next() override;

 private:
  kit::ConstByteRange image_;
  uint32_t width_;
  uint32_t type_;
  const std::vector<ElfRelocSection>& sections_;
  size_t section_ = 0;
  uint64_t cursor_ = 0;
  uint64_t hi_ = 0;
  CachedOffsetFromRva target_rva_to_offset_;
};

// Stores the RVA of each target in the r_offset field of the entry at the
// location; the entry's other fields stay.
class ElfRelocRewriter : public ReferenceRewriter {
 public:
  ElfRelocRewriter(kit::MutableByteRange image, uint32_t width,
                   const AddressMap& map);

  void Put(Reference reference) override;

 private:
  kit::MutableByteRange image_;
  uint32_t width_;
  CachedRvaFromOffset target_offset_to_rva_;
};

}  // namespace varnick

#endif  // VARNICK_RELOC_ELF_H_
