#ifndef VARNICK_RELOC_WIN32_H_
#define VARNICK_RELOC_WIN32_H_

// References held by a PE image's base relocation table: walking its blocks,
// scanning and rewriting its entries.

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/byte_cursor.h"
#include "varnick/address_map.h"
#include "varnick/disassembler.h"

namespace varnick {

// Relocation types of the base relocation entries that hold references.
inline constexpr uint16_t kRelocTypeHighLow = 3;  // 32-bit address.
inline constexpr uint16_t kRelocTypeDir64 = 10;   // 64-bit address.

// The base relocation table of an image, in file offsets.
struct RelocRegion {
  uint32_t offset = 0;
  uint32_t size = 0;
};

// One entry of the table: it names `rva`.
struct RelocUnit {
  uint16_t type = 0;
  uint32_t location = 0;  // Offset of the entry.
  uint32_t rva = 0;
};

// Fills `blocks` with the offsets of the table's blocks; false when a block
// size is below 8, not a multiple of 4 or past the table, when bytes trail the
// last block, or when the table does not lie inside `image`.
bool ListRelocationBlocks(kit::ConstByteRange image, RelocRegion table,
                          std::vector<uint32_t>* blocks);

// Reads the entries of a table that lie in [lo, hi), block after block.
class RelocUnitWalker {
 public:
  RelocUnitWalker(kit::ConstByteRange image, RelocRegion table,
                  const std::vector<uint32_t>& blocks, uint32_t lo,
                  uint32_t hi);

  std::optional<RelocUnit> Next();

 private:
  // Makes the block at `position` current; false when it cannot be read or
  // holds no entry before the end.
  bool EnterBlock(uint64_t position);

  kit::ConstByteRange image_;
  uint64_t end_;  // Offsets in the image.
  uint64_t position_;
  uint64_t entries_end_;
  uint32_t page_rva_ = 0;
};

// Yields the entries of one relocation type whose address lies inside the
// image, as references to the place they name.
class Win32RelocScanner : public ReferenceScanner {
 public:
  // `target_bound` excludes targets whose address would pass the image end.
  Win32RelocScanner(RelocUnitWalker walker, uint16_t type,
                    uint32_t target_bound, const AddressMap& map);

  std::optional<Reference> Next() override;

 private:
  RelocUnitWalker walker_;
  uint16_t type_;
  uint32_t target_bound_;
  CachedOffsetFromRva target_rva_to_offset_;
};

// Re-aims entries of the table at new targets inside their block's page.
class Win32RelocRewriter : public ReferenceRewriter {
 public:
  // `blocks` lists the blocks of `image`'s table.
  Win32RelocRewriter(uint16_t type, kit::MutableByteRange image,
                     const std::vector<uint32_t>& blocks,
                     const AddressMap& map);

  void Put(Reference reference) override;

 private:
  uint16_t type_;
  kit::MutableByteRange image_;
  const std::vector<uint32_t>& blocks_;
  CachedRvaFromOffset target_offset_to_rva_;
};

}  // namespace varnick

#endif  // VARNICK_RELOC_WIN32_H_
