#ifndef VARNICK_REL32_X86_H_
#define VARNICK_REL32_X86_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "varnick/address_map.h"
#include "varnick/byte_cursor.h"
#include "varnick/disassembler.h"

namespace varnick {

// Yields the x86/x64 relative displacements listed in `locations` (ascending
// offsets of 4-byte displacements) that lie in [lo, hi), with the offset each
// one reaches.
class Rel32ScannerX86 : public ReferenceScanner {
 public:
  Rel32ScannerX86(ConstByteRange image, uint32_t lo, uint32_t hi,
                  const std::vector<uint32_t>& locations,
                  const AddressMap& map);

  std::optional<Reference> Next() override;

 private:
  ConstByteRange image_;
  std::vector<uint32_t>::const_iterator current_;
  std::vector<uint32_t>::const_iterator end_;
  uint32_t hi_;
  CachedRvaFromOffset location_offset_to_rva_;
  CachedOffsetFromRva target_rva_to_offset_;
};

// Re-encodes the displacement at each location so that it reaches the target.
class Rel32RewriterX86 : public ReferenceRewriter {
 public:
  Rel32RewriterX86(MutableByteRange image, const AddressMap& map);

  void Put(Reference reference) override;

 private:
  MutableByteRange image_;
  CachedRvaFromOffset target_offset_to_rva_;
  CachedRvaFromOffset location_offset_to_rva_;
};

}  // namespace varnick

#endif  // VARNICK_REL32_X86_H_
