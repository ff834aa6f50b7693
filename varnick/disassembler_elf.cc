#include "varnick/disassembler_elf.h"

#include <algorithm>
#include <tuple>

#include "kit/logging.h"
#include "varnick/image_fields.h"
#include "varnick/rel32_x86.h"

namespace varnick {

namespace {

constexpr uint8_t kElfMagic[] = {0x7F, 'E', 'L', 'F'};
constexpr uint32_t kEiClass = 4;
constexpr uint32_t kEiData = 5;
constexpr uint32_t kEiVersion = 6;
constexpr uint32_t kEType16 = 16;
constexpr uint32_t kEMachine16 = 18;
constexpr uint32_t kEVersion32 = 20;
constexpr uint32_t kShType32 = 4;
constexpr uint16_t kTypeExec = 2;
constexpr uint16_t kTypeDyn = 3;

// A field of the layout's word size; `bytes` holds the whole structure.
template <typename Layout>
uint64_t LoadWord(kit::ConstByteRange bytes, uint32_t at) {
  if constexpr (Layout::kWordSize == 4) return Load32(bytes, at);
  return kit::LoadLittleEndian<uint64_t>(&bytes[at]);
}

template <typename Layout>
ElfSectionHeader ReadSectionHeader(kit::ConstByteRange header) {
  return {Load32(header, kShType32),
          LoadWord<Layout>(header, Layout::kShFlags),
          LoadWord<Layout>(header, Layout::kShAddr),
          LoadWord<Layout>(header, Layout::kShOffset),
          LoadWord<Layout>(header, Layout::kShSize),
          LoadWord<Layout>(header, Layout::kShEntsize)};
}

// Whether [offset, offset + size) lies inside `image_size` bytes.
bool RangeFits(uint64_t offset, uint64_t size, uint64_t image_size) {
  return offset <= image_size && size <= image_size - offset;
}

}  // namespace

uint8_t ClassifySection(const ElfSectionHeader& section, uint64_t image_size) {
  if (section.addr > kElfAddressBound ||
      section.size > kElfAddressBound - section.addr) {
    return 0;
  }
  const bool nobits = section.type == kElfSectionNobits;
  if (!RangeFits(section.offset, section.size,
                 nobits ? kElfAddressBound : image_size)) {
    return 0;
  }
  if (section.size == 0 || section.addr == 0) return kSectionSafe;
  if (!nobits) {
    return kSectionSafe | kSectionMapped | kSectionSized |
           kSectionPointerSource;
  }
  // Thread-local .tbss has an address only per thread; a .bss without offset
  // has no place in the file to stand for it.
  if (section.offset == 0 || (section.flags & kElfSectionTls) != 0)
    return kSectionSafe;
  return kSectionSafe | kSectionMapped;
}

template <typename Traits>
bool LooksLikeElfImage(kit::ConstByteRange image) {
  using Layout = typename Traits::Layout;
  if (image.size() < Layout::kFileHeaderSize ||
      !kit::ByteCursor(image).StartsWith(kElfMagic)) {
    return false;
  }
  if (image[kEiClass] != Layout::kClass || image[kEiData] != 1 ||
      image[kEiVersion] != 1) {
    return false;
  }
  const uint16_t type = Load16(image, kEType16);
  return (type == kTypeExec || type == kTypeDyn) &&
         Load32(image, kEVersion32) == 1 &&
         Load16(image, kEMachine16) == Traits::kMachine &&
         Load16(image, Layout::kShentsize16) == Layout::kSectionHeaderSize;
}

template <typename Traits>
bool ElfDisassembler<Traits>::ParseImage(kit::ConstByteRange image) {
  image_ = image;
  if (!ParseElfHeaders(image)) return false;
  CollectSpecialSections();
  CollectAbs32Locations();
  for (const ElfSectionHeader& section : code_sections_)
    ScanCodeSection(section);
  FinishRel32Locations();
  return true;
}

template <typename Traits>
bool ElfDisassembler<Traits>::ParseElfHeaders(kit::ConstByteRange image) {
  if (image.size() > 0xFFFFFFFFu || !LooksLikeElfImage<Traits>(image))
    return false;
  const uint64_t size = image.size();
  const kit::ConstByteRange header = image.first(Layout::kFileHeaderSize);

  const uint64_t shoff = LoadWord<Layout>(header, Layout::kShoff);
  const uint16_t shnum = Load16(header, Layout::kShnum16);
  const uint64_t table_size = uint64_t{Layout::kSectionHeaderSize} * shnum;
  if (shnum == 0 || !RangeFits(shoff, table_size, size)) return false;
  const kit::ConstByteRange table = image.subspan(shoff, table_size);
  uint64_t offset_bound = shoff + table_size;

  const uint64_t phoff = LoadWord<Layout>(header, Layout::kPhoff);
  const uint16_t phnum = Load16(header, Layout::kPhnum16);
  const uint64_t program_table_size =
      uint64_t{Layout::kProgramHeaderSize} * phnum;
  if (phoff > size) {
    if (program_table_size > 0) return false;
    offset_bound = size;  // An empty table past the end ends at the end.
  } else {
    if (program_table_size > size - phoff) return false;
    offset_bound = std::max(offset_bound, phoff + program_table_size);
  }

  sections_.reserve(shnum);
  for (uint32_t i = 0; i < shnum; ++i) {
    sections_.push_back(ReadSectionHeader<Layout>(table.subspan(
        i * Layout::kSectionHeaderSize, Layout::kSectionHeaderSize)));
  }
  const uint16_t shstrndx = Load16(header, Layout::kShstrndx16);
  if (shstrndx >= shnum) return false;
  const ElfSectionHeader& strings = sections_[shstrndx];
  if (strings.size != 0 && (!RangeFits(strings.offset, strings.size, size) ||
                            image[strings.offset + strings.size - 1] != 0)) {
    return false;
  }

  for (uint32_t i = 0; i < phnum; ++i) {
    const kit::ConstByteRange program_header =
        image.subspan(phoff + uint64_t{i} * Layout::kProgramHeaderSize,
                      Layout::kProgramHeaderSize);
    const uint64_t p_offset =
        LoadWord<Layout>(program_header, Layout::kPOffset);
    const uint64_t p_filesz =
        LoadWord<Layout>(program_header, Layout::kPFilesz);
    if (p_offset > 0xFFFFFFFFu || p_filesz > 0xFFFFFFFFu - p_offset ||
        !RangeFits(p_offset, p_filesz, size)) {
      return false;
    }
    offset_bound = std::max(offset_bound, p_offset + p_filesz);
  }

  std::vector<AddressMapUnit> units;
  section_classes_.reserve(shnum);
  for (const ElfSectionHeader& section : sections_) {
    const uint8_t section_class = ClassifySection(section, size);
    if ((section_class & kSectionSafe) == 0) return false;
    section_classes_.push_back(section_class);
    // Mapped and sized sections lie below the address bound, so their values
    // fit in 32 bits.
    if ((section_class & kSectionMapped) != 0) {
      const uint32_t section_size = static_cast<uint32_t>(section.size);
      units.push_back({static_cast<uint32_t>(section.offset), section_size,
                       static_cast<uint32_t>(section.addr), section_size});
    }
    if ((section_class & kSectionSized) != 0)
      offset_bound = std::max(offset_bound, section.offset + section.size);
  }
  if (map_.Build(std::move(units)) != AddressMapStatus::kSuccess) return false;
  image_ = image.first(offset_bound);
  return true;
}

template <typename Traits>
void ElfDisassembler<Traits>::CollectSpecialSections() {
  for (size_t i = 0; i < sections_.size(); ++i) {
    if ((section_classes_[i] & kSectionPointerSource) == 0) continue;
    const ElfSectionHeader& section = sections_[i];
    if ((section.type == kElfSectionRel &&
         section.entsize == Layout::kRelEntrySize) ||
        (section.type == kElfSectionRela &&
         section.entsize == Layout::kRelaEntrySize)) {
      reloc_sections_.push_back({section.offset, section.size,
                                 static_cast<uint32_t>(section.entsize)});
    } else if (section.type == kElfSectionProgbits &&
               (section.flags & kElfSectionExecInstr) != 0) {
      code_sections_.push_back(section);
    }
  }
  std::sort(reloc_sections_.begin(), reloc_sections_.end(),
            [](const ElfRelocSection& a, const ElfRelocSection& b) {
              return std::tie(a.offset, a.size) < std::tie(b.offset, b.size);
            });
  PruneElfRelocSections(&reloc_sections_);
  std::stable_sort(code_sections_.begin(), code_sections_.end(),
                   [](const ElfSectionHeader& a, const ElfSectionHeader& b) {
                     return a.offset < b.offset;
                   });
}

template <typename Traits>
void ElfDisassembler<Traits>::CollectAbs32Locations() {
  std::unique_ptr<ReferenceScanner> relocs =
      MakeReadRelocs(0, static_cast<uint32_t>(image_.size()));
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
std::unique_ptr<ReferenceScanner> ElfDisassembler<Traits>::MakeReadRelocs(
    uint32_t lo, uint32_t hi) {
  if (reloc_sections_.empty()) return std::make_unique<EmptyReferenceScanner>();
  return std::make_unique<ElfRelocScanner>(image_, kAbs32Width, reloc_sections_,
                                           Traits::kRelocType, lo, hi, map_);
}

template <typename Traits>
std::unique_ptr<ReferenceRewriter> ElfDisassembler<Traits>::MakeWriteRelocs(
    kit::MutableByteRange image) {
  return std::make_unique<ElfRelocRewriter>(image, kAbs32Width, map_);
}

template <typename Traits>
std::unique_ptr<ReferenceScanner> ElfDisassembler<Traits>::MakeReadAbs32(
    uint32_t lo, uint32_t hi) {
  return std::make_unique<Abs32Scanner>(image_, abs32_format(),
                                        abs32_locations_, lo, hi, map_);
}

template <typename Traits>
std::unique_ptr<ReferenceRewriter> ElfDisassembler<Traits>::MakeWriteAbs32(
    kit::MutableByteRange image) {
  return std::make_unique<Abs32Rewriter>(image, abs32_format(), map_);
}

template <typename Traits>
std::vector<ReferenceKind>
ElfX86FamilyDisassembler<Traits>::ListReferenceKinds() const {
  using Self = ElfX86FamilyDisassembler;
  constexpr uint8_t kWidth = Self::kAbs32Width;
  return {MakeReferenceKind<Self>(kWidth, 0, 0, &Self::MakeReadRelocs,
                                  &Self::MakeWriteRelocs),
          MakeReferenceKind<Self>(kWidth, 1, 1, &Self::MakeReadAbs32,
                                  &Self::MakeWriteAbs32),
          MakeReferenceKind<Self>(4, 2, 2, &Self::MakeReadRel32,
                                  &Self::MakeWriteRel32)};
}

template <typename Traits>
void ElfX86FamilyDisassembler<Traits>::ScanCodeSection(
    const ElfSectionHeader& section) {
  const kit::ConstByteRange bytes =
      this->image().subspan(section.offset, section.size);
  typename Traits::Rel32Finder finder(this->image(), this->map());
  CollectX86Rel32Locations(finder, this->image(), this->map(),
                           {bytes, static_cast<uint32_t>(section.addr),
                            static_cast<uint32_t>(section.addr + section.size)},
                           this->abs32_locations(), this->kAbs32Width,
                           &rel32_locations_);
}

template <typename Traits>
void ElfX86FamilyDisassembler<Traits>::FinishRel32Locations() {
  rel32_locations_.shrink_to_fit();
  // Code sections are scanned in file order, so the list is usually sorted
  // already.
  if (!std::is_sorted(rel32_locations_.begin(), rel32_locations_.end()))
    std::sort(rel32_locations_.begin(), rel32_locations_.end());
}

template <typename Traits>
std::unique_ptr<ReferenceScanner>
ElfX86FamilyDisassembler<Traits>::MakeReadRel32(uint32_t lo, uint32_t hi) {
  return std::make_unique<Rel32ScannerX86>(this->image(), lo, hi,
                                           rel32_locations_, this->map());
}

template <typename Traits>
std::unique_ptr<ReferenceRewriter>
ElfX86FamilyDisassembler<Traits>::MakeWriteRel32(kit::MutableByteRange image) {
  return std::make_unique<Rel32RewriterX86>(image, this->map());
}

template bool LooksLikeElfImage<ElfX86Traits>(kit::ConstByteRange image);
template bool LooksLikeElfImage<ElfX64Traits>(kit::ConstByteRange image);
template bool LooksLikeElfImage<ElfArmTraits>(kit::ConstByteRange image);
template bool LooksLikeElfImage<ElfArm64Traits>(kit::ConstByteRange image);
template class ElfDisassembler<ElfX86Traits>;
template class ElfDisassembler<ElfX64Traits>;
template class ElfDisassembler<ElfArmTraits>;
template class ElfDisassembler<ElfArm64Traits>;
template class ElfX86FamilyDisassembler<ElfX86Traits>;
template class ElfX86FamilyDisassembler<ElfX64Traits>;

}  // namespace varnick
