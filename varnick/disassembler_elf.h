// ELF images for the patcher: one header, section and relocation layer for
// every machine, and the x86 and x64 disassemblers on top of it.
#ifndef VARNICK_DISASSEMBLER_ELF_H_
#define VARNICK_DISASSEMBLER_ELF_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/byte_cursor.h"
#include "varnick/abs32_utils.h"
#include "varnick/address_map.h"
#include "varnick/disassembler.h"
#include "varnick/rel32_detector.h"
#include "varnick/reloc_elf.h"

namespace varnick {

// The sizes and field offsets in which ELF32 and ELF64 differ. Every field is
// little-endian and `kWordSize` wide unless its name says otherwise.
struct Elf32Layout {
  static constexpr uint8_t kClass = 1;
  static constexpr uint32_t kWordSize = 4;
  static constexpr uint32_t kFileHeaderSize = 52;
  static constexpr uint32_t kSectionHeaderSize = 40;
  static constexpr uint32_t kProgramHeaderSize = 32;
  static constexpr uint32_t kPhoff = 28;
  static constexpr uint32_t kShoff = 32;
  static constexpr uint32_t kPhnum16 = 44;
  static constexpr uint32_t kShentsize16 = 46;
  static constexpr uint32_t kShnum16 = 48;
  static constexpr uint32_t kShstrndx16 = 50;
  static constexpr uint32_t kShFlags = 8;
  static constexpr uint32_t kShAddr = 12;
  static constexpr uint32_t kShOffset = 16;
  static constexpr uint32_t kShSize = 20;
  static constexpr uint32_t kShEntsize = 36;
  static constexpr uint32_t kPOffset = 4;
  static constexpr uint32_t kPFilesz = 16;
  static constexpr uint32_t kRelEntrySize = 8;
  static constexpr uint32_t kRelaEntrySize = 12;
};

struct Elf64Layout {
  static constexpr uint8_t kClass = 2;
  static constexpr uint32_t kWordSize = 8;
  static constexpr uint32_t kFileHeaderSize = 64;
  static constexpr uint32_t kSectionHeaderSize = 64;
  static constexpr uint32_t kProgramHeaderSize = 56;
  static constexpr uint32_t kPhoff = 32;
  static constexpr uint32_t kShoff = 40;
  static constexpr uint32_t kPhnum16 = 56;
  static constexpr uint32_t kShentsize16 = 58;
  static constexpr uint32_t kShnum16 = 60;
  static constexpr uint32_t kShstrndx16 = 62;
  static constexpr uint32_t kShFlags = 8;
  static constexpr uint32_t kShAddr = 16;
  static constexpr uint32_t kShOffset = 24;
  static constexpr uint32_t kShSize = 32;
  static constexpr uint32_t kShEntsize = 56;
  static constexpr uint32_t kPOffset = 8;
  static constexpr uint32_t kPFilesz = 32;
  static constexpr uint32_t kRelEntrySize = 16;
  static constexpr uint32_t kRelaEntrySize = 24;
};

// The machines. The relocation kind is as wide as an absolute address.
struct ElfX86Traits {
  using Layout = Elf32Layout;
  static constexpr ExecutableType kType = ExecutableType::kElfX86;
  static constexpr const char* kTypeName = "ELF x86";
  static constexpr uint16_t kMachine = 3;    // EM_386
  static constexpr uint32_t kRelocType = 8;  // R_386_RELATIVE
  using Rel32Finder = Rel32DetectorX86;
};

struct ElfX64Traits {
  using Layout = Elf64Layout;
  static constexpr ExecutableType kType = ExecutableType::kElfX64;
  static constexpr const char* kTypeName = "ELF x64";
  static constexpr uint16_t kMachine = 62;   // EM_X86_64
  static constexpr uint32_t kRelocType = 8;  // R_X86_64_RELATIVE
  using Rel32Finder = Rel32DetectorX64;
};

struct ElfArmTraits {
  using Layout = Elf32Layout;
  static constexpr ExecutableType kType = ExecutableType::kElfArm;
  static constexpr const char* kTypeName = "ELF ARM";
  static constexpr uint16_t kMachine = 40;    // EM_ARM
  static constexpr uint32_t kRelocType = 23;  // R_ARM_RELATIVE
};

struct ElfArm64Traits {
  using Layout = Elf64Layout;
  static constexpr ExecutableType kType = ExecutableType::kElfArm64;
  static constexpr const char* kTypeName = "ELF ARM64";
  static constexpr uint16_t kMachine = 183;     // EM_AARCH64
  static constexpr uint32_t kRelocType = 1027;  // R_AARCH64_RELATIVE
};

// The section header fields that are read, widened to 64 bits.
struct ElfSectionHeader {
  uint32_t type = 0;
  uint64_t flags = 0;
  uint64_t addr = 0;
  uint64_t offset = 0;
  uint64_t size = 0;
  uint64_t entsize = 0;
};

inline constexpr uint32_t kElfSectionProgbits = 1;
inline constexpr uint32_t kElfSectionRela = 4;
inline constexpr uint32_t kElfSectionNobits = 8;
inline constexpr uint32_t kElfSectionRel = 9;
inline constexpr uint64_t kElfSectionExecInstr = 0x4;
inline constexpr uint64_t kElfSectionTls = 0x400;

// What a section may do in an image; 0 means malformed, which rejects the
// image. The classes that occur are 0, 1, 3 and 15.
enum ElfSectionClass : uint8_t {
  kSectionSafe = 1,
  kSectionMapped = 2,
  kSectionSized = 4,
  kSectionPointerSource = 8,
};

// Addresses and sizes stay at or below this, so that RVAs and offsets of
// mapped sections never reach the address map's limit.
inline constexpr uint64_t kElfAddressBound = 0x7FFF0000;

// The class of `section` in an image of `image_size` bytes.
uint8_t ClassifySection(const ElfSectionHeader& section, uint64_t image_size);

// The quick test for an ELF image of the machine: magic, class, byte order,
// versions, file type (EXEC or DYN), machine and section header entry size.
template <typename Traits>
bool LooksLikeElfImage(kit::ConstByteRange image);

// Reads an ELF image of one machine: it checks the headers, maps the sections
// and collects every abs32 and rel32 location while parsing. The derived
// classes list the kinds and find the rel32 locations of each code section.
template <typename Traits>
class ElfDisassembler : public Disassembler {
 public:
  using Layout = typename Traits::Layout;
  static constexpr uint8_t kAbs32Width = Layout::kWordSize;

  ElfDisassembler() = default;
  ElfDisassembler(const ElfDisassembler&) = delete;
  ElfDisassembler& operator=(const ElfDisassembler&) = delete;

  ExecutableType GetExecutableType() const override { return Traits::kType; }
  std::string GetExecutableTypeName() const override {
    return Traits::kTypeName;
  }
  bool ParseImage(kit::ConstByteRange image) override;

 protected:
  // Called by ParseImage for each code section in ascending offset order, then
  // once when all are scanned.
  virtual void ScanCodeSection(const ElfSectionHeader& section) = 0;
  virtual void FinishRel32Locations() = 0;

  // The makers of the relocation and abs32 kinds, the same for every machine.
  std::unique_ptr<ReferenceScanner> MakeReadRelocs(uint32_t lo, uint32_t hi);
  std::unique_ptr<ReferenceRewriter> MakeWriteRelocs(
      kit::MutableByteRange image);
  std::unique_ptr<ReferenceScanner> MakeReadAbs32(uint32_t lo, uint32_t hi);
  std::unique_ptr<ReferenceRewriter> MakeWriteAbs32(
      kit::MutableByteRange image);

  const AddressMap& map() const { return map_; }
  const std::vector<uint32_t>& abs32_locations() const {
    return abs32_locations_;
  }
  // Sorted by file offset.
  const std::vector<ElfSectionHeader>& code_sections() const {
    return code_sections_;
  }

 private:
  bool ParseElfHeaders(kit::ConstByteRange image);
  void CollectSpecialSections();
  void CollectAbs32Locations();
  static Abs32Format abs32_format() { return Abs32Format(kAbs32Width, 0); }

  std::vector<ElfSectionHeader> sections_;
  std::vector<uint8_t> section_classes_;
  AddressMap map_;
  std::vector<ElfRelocSection> reloc_sections_;
  std::vector<ElfSectionHeader> code_sections_;
  std::vector<uint32_t> abs32_locations_;
};

// The x86 and x64 machines: one rel32 list, found by the byte-pattern
// detector of the machine.
template <typename Traits>
class ElfX86FamilyDisassembler : public ElfDisassembler<Traits> {
 public:
  std::vector<ReferenceKind> ListReferenceKinds() const override;

 protected:
  void ScanCodeSection(const ElfSectionHeader& section) override;
  void FinishRel32Locations() override;

 private:
  std::unique_ptr<ReferenceScanner> MakeReadRel32(uint32_t lo, uint32_t hi);
  std::unique_ptr<ReferenceRewriter> MakeWriteRel32(
      kit::MutableByteRange image);

  std::vector<uint32_t> rel32_locations_;
};

using ElfX86Disassembler = ElfX86FamilyDisassembler<ElfX86Traits>;
using ElfX64Disassembler = ElfX86FamilyDisassembler<ElfX64Traits>;

extern template class ElfDisassembler<ElfX86Traits>;
extern template class ElfDisassembler<ElfX64Traits>;
extern template class ElfDisassembler<ElfArmTraits>;
extern template class ElfDisassembler<ElfArm64Traits>;
extern template class ElfX86FamilyDisassembler<ElfX86Traits>;
extern template class ElfX86FamilyDisassembler<ElfX64Traits>;

}  // namespace varnick

#endif  // VARNICK_DISASSEMBLER_ELF_H_
