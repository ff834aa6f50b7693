#ifndef VARNICK_DISASSEMBLER_WIN32_H_
#define VARNICK_DISASSEMBLER_WIN32_H_

// The PE32 and PE32+ disassemblers: the sections as an address map, and the
// relocation, absolute-address and relative references of the image.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/byte_cursor.h"
#include "varnick/abs32_utils.h"
#include "varnick/address_map.h"
#include "varnick/disassembler.h"
#include "varnick/rel32_detector.h"
#include "varnick/reloc_win32.h"

namespace varnick {

// The quick test for a PE image: "MZ", a sane e_lfanew and the PE signature.
// On success `cursor` stands just past the signature.
bool LooksLikePeImage(kit::ConstByteRange image, kit::ByteCursor* cursor);

// The numbers in which PE32 and PE32+ images differ.
struct PeX86Traits {
  static constexpr ExecutableType kType = ExecutableType::kPeX86;
  static constexpr const char* kTypeName = "Windows PE x86";
  static constexpr uint16_t kMagic = 0x10B;
  static constexpr uint32_t kOptionalHeaderSize = 224;
  static constexpr uint32_t kDataDirectoriesStart = 96;
  static constexpr uint32_t kImageBaseOffset = 28;
  static constexpr uint32_t kNumberOfRvaAndSizesOffset = 92;
  static constexpr uint32_t kRelocDirectoryOffset = 136;
  static constexpr uint8_t kAbs32Width = 4;
  static constexpr uint16_t kRelocType = kRelocTypeHighLow;
  using Rel32Finder = Rel32DetectorX86;
};

struct PeX64Traits {
  static constexpr ExecutableType kType = ExecutableType::kPeX64;
  static constexpr const char* kTypeName = "Windows PE x64";
  static constexpr uint16_t kMagic = 0x20B;
  static constexpr uint32_t kOptionalHeaderSize = 240;
  static constexpr uint32_t kDataDirectoriesStart = 112;
  static constexpr uint32_t kImageBaseOffset = 24;
  static constexpr uint32_t kNumberOfRvaAndSizesOffset = 108;
  static constexpr uint32_t kRelocDirectoryOffset = 152;
  static constexpr uint8_t kAbs32Width = 8;
  static constexpr uint16_t kRelocType = kRelocTypeDir64;
  using Rel32Finder = Rel32DetectorX64;
};

// Reads a PE image of one machine: its sections become the address map, and
// it offers relocation, abs32 and rel32 references, each list collected on
// first demand.
template <typename Traits>
class DisassemblerWin32 : public Disassembler {
 public:
  DisassemblerWin32() = default;
  DisassemblerWin32(const DisassemblerWin32&) = delete;
  DisassemblerWin32& operator=(const DisassemblerWin32&) = delete;

  ExecutableType GetExecutableType() const override { return Traits::kType; }
  std::string GetExecutableTypeName() const override {
    return Traits::kTypeName;
  }
  std::vector<ReferenceKind> ListReferenceKinds() const override;
  bool ParseImage(kit::ConstByteRange image) override;

 private:
  std::unique_ptr<ReferenceScanner> MakeReadRelocs(uint32_t lo, uint32_t hi);
  std::unique_ptr<ReferenceRewriter> MakeWriteRelocs(
      kit::MutableByteRange image);
  std::unique_ptr<ReferenceScanner> MakeReadAbs32(uint32_t lo, uint32_t hi);
  std::unique_ptr<ReferenceRewriter> MakeWriteAbs32(
      kit::MutableByteRange image);
  std::unique_ptr<ReferenceScanner> MakeReadRel32(uint32_t lo, uint32_t hi);
  std::unique_ptr<ReferenceRewriter> MakeWriteRel32(
      kit::MutableByteRange image);

  // One section header, as far as it is used.
  struct Section {
    uint32_t virtual_size = 0;
    uint32_t virtual_address = 0;
    uint32_t size_of_raw_data = 0;
    uint32_t pointer_to_raw_data = 0;
    uint32_t characteristics = 0;
  };

  bool ParsePeHeaders(kit::ConstByteRange image);
  bool LoadRelocationBlocks();
  void CollectAbs32Locations();
  void CollectRel32Locations();
  Abs32Format abs32_format() const {
    return Abs32Format(Traits::kAbs32Width, image_base_);
  }
  uint32_t image_size32() const;

  std::vector<Section> sections_;
  uint64_t image_base_ = 0;
  uint32_t reloc_directory_rva_ = 0;
  uint32_t reloc_directory_size_ = 0;
  AddressMap map_;
  RelocRegion reloc_region_ = {kNoOffset, 0};
  std::vector<uint32_t> reloc_blocks_;
  std::vector<uint32_t> abs32_locations_;
  std::vector<uint32_t> rel32_locations_;
  bool reloc_blocks_loaded_ = false;
  bool abs32_collected_ = false;
  bool rel32_collected_ = false;
};

using PeX86Disassembler = DisassemblerWin32<PeX86Traits>;
using PeX64Disassembler = DisassemblerWin32<PeX64Traits>;

extern template class DisassemblerWin32<PeX86Traits>;
extern template class DisassemblerWin32<PeX64Traits>;

}  // namespace varnick

#endif  // VARNICK_DISASSEMBLER_WIN32_H_
