#include "varnick/disassembler_win32.h"

#include <algorithm>

#include "kit/logging.h"
#include "varnick/image_fields.h"
#include "varnick/rel32_x86.h"

namespace varnick {

namespace {

constexpr uint32_t kDosHeaderSize = 64;
constexpr uint32_t kLfanewOffset = 0x3C;
constexpr uint32_t kCoffHeaderSize = 20;
constexpr uint32_t kSectionHeaderSize = 40;
constexpr uint32_t kCodeCharacteristics = 0x20000000 | 0x40000000;
constexpr uint32_t kMaxSizeOfImage = 0x7FFFFFFE;

}  // namespace

bool LooksLikePeImage(kit::ConstByteRange image, kit::ByteCursor* cursor) {
  if (image.size() < 2 || image[0] != 'M' || image[1] != 'Z') return false;
  if (image.size() < kDosHeaderSize) return false;
  const uint32_t lfanew = Load32(image, kLfanewOffset);
  if (lfanew < kDosHeaderSize || lfanew % 8 != 0) return false;
  static constexpr uint8_t kSignature[] = {'P', 'E', 0, 0};
  if (lfanew >= image.size() || image.size() - lfanew < sizeof(kSignature) ||
      !std::equal(std::begin(kSignature), std::end(kSignature),
                  image.begin() + lfanew)) {
    return false;
  }
  *cursor = kit::ByteCursor(image.subspan(lfanew + sizeof(kSignature)));
  return true;
}

template <typename Traits>
std::vector<ReferenceKind> DisassemblerWin32<Traits>::ListReferenceKinds()
    const {
  return {MakeReferenceKind(2, 0, 0, &DisassemblerWin32::MakeReadRelocs,
                            &DisassemblerWin32::MakeWriteRelocs),
          MakeReferenceKind(Traits::kAbs32Width, 1, 1,
                            &DisassemblerWin32::MakeReadAbs32,
                            &DisassemblerWin32::MakeWriteAbs32),
          MakeReferenceKind(4, 2, 2, &DisassemblerWin32::MakeReadRel32,
                            &DisassemblerWin32::MakeWriteRel32)};
}

template <typename Traits>
bool DisassemblerWin32<Traits>::ParseImage(kit::ConstByteRange image) {
  image_ = image;
  return ParsePeHeaders(image);
}

template <typename Traits>
bool DisassemblerWin32<Traits>::ParsePeHeaders(kit::ConstByteRange image) {
  kit::ByteCursor cursor;
  if (!LooksLikePeImage(image, &cursor)) return false;
  std::optional<kit::ConstByteRange> coff = cursor.TakeRegion(kCoffHeaderSize);
  if (!coff) return false;
  const uint16_t number_of_sections = Load16(*coff, 2);
  const uint16_t size_of_optional_header = Load16(*coff, 16);
  if (size_of_optional_header < Traits::kDataDirectoriesStart) return false;
  std::optional<kit::ConstByteRange> optional =
      cursor.TakeRegion(Traits::kOptionalHeaderSize);
  if (!optional) return false;
  if (Load16(*optional, 0) != Traits::kMagic) return false;
  const uint32_t number_of_rva_and_sizes =
      Load32(*optional, Traits::kNumberOfRvaAndSizesOffset);
  if (number_of_rva_and_sizes < 6 || number_of_rva_and_sizes > 16 ||
      size_of_optional_header !=
          Traits::kDataDirectoriesStart + 8 * number_of_rva_and_sizes) {
    return false;
  }
  reloc_directory_rva_ = Load32(*optional, Traits::kRelocDirectoryOffset);
  reloc_directory_size_ = Load32(*optional, Traits::kRelocDirectoryOffset + 4);
  image_base_ = Traits::kAbs32Width == 4
                    ? Load32(*optional, Traits::kImageBaseOffset)
                    : kit::LoadLittleEndian<uint64_t>(
                          &(*optional)[Traits::kImageBaseOffset]);
  const uint32_t size_of_image = Load32(*optional, 56);
  if (size_of_image > kMaxSizeOfImage) return false;

  uint64_t offset_bound = image.size() - cursor.Remaining();
  // The table follows the fixed-size optional header, whatever
  // SizeOfOptionalHeader says.
  std::optional<kit::ConstByteRange> table =
      cursor.TakeRegion(uint64_t{kSectionHeaderSize} * number_of_sections);
  if (!table || number_of_sections == 0) return false;

  std::vector<AddressMapUnit> units;
  bool has_code = false;
  uint32_t previous_rva = 0;
  for (uint32_t i = 0; i < number_of_sections; ++i) {
    const kit::ConstByteRange header =
        table->subspan(i * kSectionHeaderSize, kSectionHeaderSize);
    const Section section = {Load32(header, 8), Load32(header, 12),
                             Load32(header, 16), Load32(header, 20),
                             Load32(header, 36)};
    if (section.pointer_to_raw_data > image.size() ||
        section.size_of_raw_data > image.size() - section.pointer_to_raw_data) {
      return false;
    }
    if (section.virtual_address >= size_of_image ||
        section.virtual_size > size_of_image - section.virtual_address) {
      return false;
    }
    if (section.virtual_address < previous_rva)
      LOG(WARNING) << "RVA anomaly found for Section " << i;
    previous_rva = section.virtual_address;
    units.push_back({section.pointer_to_raw_data, section.size_of_raw_data,
                     section.virtual_address, section.virtual_size});
    offset_bound =
        std::max<uint64_t>(offset_bound, uint64_t{section.pointer_to_raw_data} +
                                             section.size_of_raw_data);
    if ((section.characteristics & kCodeCharacteristics) ==
        kCodeCharacteristics) {
      has_code = true;
    }
    sections_.push_back(section);
  }
  if (offset_bound > image.size() || !has_code) return false;
  if (map_.Build(std::move(units)) != AddressMapStatus::kSuccess) return false;
  image_ = image.first(offset_bound);
  return true;
}

template <typename Traits>
uint32_t DisassemblerWin32<Traits>::image_size32() const {
  // Offsets are 32-bit; an image the map accepted lies below that bound
  // except for raw data past every section's memory size.
  return static_cast<uint32_t>(
      std::min<uint64_t>(image_.size(), uint64_t{0xFFFFFFFF}));
}

template <typename Traits>
bool DisassemblerWin32<Traits>::LoadRelocationBlocks() {
  if (reloc_blocks_loaded_) return reloc_region_.offset != kNoOffset;
  reloc_blocks_loaded_ = true;
  const uint32_t offset = map_.OffsetFromRva(reloc_directory_rva_);
  if (offset == kNoOffset || offset > image_.size() ||
      reloc_directory_size_ > image_.size() - offset) {
    return false;
  }
  const RelocRegion region = {offset, reloc_directory_size_};
  if (!ListRelocationBlocks(image_, region, &reloc_blocks_)) return false;
  reloc_region_ = region;
  return true;
}

template <typename Traits>
void DisassemblerWin32<Traits>::CollectAbs32Locations() {
  if (abs32_collected_) return;
  abs32_collected_ = true;
  std::unique_ptr<ReferenceScanner> relocs = MakeReadRelocs(0, image_size32());
  while (std::optional<Reference> reference = relocs->Next())
    abs32_locations_.push_back(reference->target);
  const Abs32Prunings prunings =
      PruneAbs32Locations(image_, abs32_format(), map_, &abs32_locations_);
  if (prunings.untranslatable > 0) {
    LOG(WARNING) << "Removed " << prunings.untranslatable
                 << " untranslatable abs32 references.";
  }
  if (prunings.overlapping > 0) {
    LOG(WARNING) << "Removed " << prunings.overlapping
                 << " abs32 references with overlapping bodies.";
  }
}

template <typename Traits>
void DisassemblerWin32<Traits>::CollectRel32Locations() {
  if (rel32_collected_) return;
  rel32_collected_ = true;
  CollectAbs32Locations();

  for (const Section& section : sections_) {
    if ((section.characteristics & kCodeCharacteristics) !=
        kCodeCharacteristics) {
      continue;
    }
    const kit::ConstByteRange bytes = image_.subspan(
        section.pointer_to_raw_data,
        std::min(section.size_of_raw_data, section.virtual_size));
    typename Traits::Rel32Finder finder(image_, map_);
    CollectX86Rel32Locations(finder, image_, map_,
                             {bytes, section.virtual_address,
                              section.virtual_address + section.virtual_size},
                             abs32_locations_, Traits::kAbs32Width,
                             &rel32_locations_);
  }
  rel32_locations_.shrink_to_fit();
  std::sort(rel32_locations_.begin(), rel32_locations_.end());
}

template <typename Traits>
std::unique_ptr<ReferenceScanner> DisassemblerWin32<Traits>::MakeReadRelocs(
    uint32_t lo, uint32_t hi) {
  if (!LoadRelocationBlocks()) return std::make_unique<EmptyReferenceScanner>();
  // A target's whole address lies inside the image.
  constexpr uint32_t kSlack = Traits::kAbs32Width - 1;
  const uint32_t target_bound =
      image_size32() >= kSlack ? image_size32() - kSlack : 0;
  return std::make_unique<Win32RelocScanner>(
      RelocUnitWalker(image_, reloc_region_, reloc_blocks_, lo, hi),
      Traits::kRelocType, target_bound, map_);
}

template <typename Traits>
std::unique_ptr<ReferenceRewriter> DisassemblerWin32<Traits>::MakeWriteRelocs(
    kit::MutableByteRange image) {
  if (!LoadRelocationBlocks()) return std::make_unique<NoOpReferenceRewriter>();
  return std::make_unique<Win32RelocRewriter>(Traits::kRelocType, image,
                                              reloc_blocks_, map_);
}

template <typename Traits>
std::unique_ptr<ReferenceScanner> DisassemblerWin32<Traits>::MakeReadAbs32(
    uint32_t lo, uint32_t hi) {
  CollectAbs32Locations();
  return std::make_unique<Abs32Scanner>(image_, abs32_format(),
                                        abs32_locations_, lo, hi, map_);
}

template <typename Traits>
std::unique_ptr<ReferenceRewriter> DisassemblerWin32<Traits>::MakeWriteAbs32(
    kit::MutableByteRange image) {
  return std::make_unique<Abs32Rewriter>(image, abs32_format(), map_);
}

template <typename Traits>
std::unique_ptr<ReferenceScanner> DisassemblerWin32<Traits>::MakeReadRel32(
    uint32_t lo, uint32_t hi) {
  CollectRel32Locations();
  return std::make_unique<Rel32ScannerX86>(image_, lo, hi, rel32_locations_,
                                           map_);
}

template <typename Traits>
std::unique_ptr<ReferenceRewriter> DisassemblerWin32<Traits>::MakeWriteRel32(
    kit::MutableByteRange image) {
  return std::make_unique<Rel32RewriterX86>(image, map_);
}

template class DisassemblerWin32<PeX86Traits>;
template class DisassemblerWin32<PeX64Traits>;

}  // namespace varnick
