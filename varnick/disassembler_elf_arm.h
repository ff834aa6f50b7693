// The ARM members of the ELF disassembler family: 32-bit ARM images, whose code
// sections hold ARM or Thumb2 code, and AArch64 images. Each branch encoding
// is a reference kind of its own, all in one pool.
#ifndef VARNICK_DISASSEMBLER_ELF_ARM_H_
#define VARNICK_DISASSEMBLER_ELF_ARM_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/byte_cursor.h"
#include "varnick/arm_branch_encodings.h"
#include "varnick/disassembler.h"
#include "varnick/disassembler_elf.h"
#include "varnick/rel32_arm.h"

namespace varnick {

// Keeps one rel32 location list per address type, filled from the branches
// of each code section whose targets lie in some code section's file range.
template <typename Traits, size_t kAddressTypes>
class ElfArmDisassemblerBase : public ElfDisassembler<Traits> {
 protected:
  void ScanCodeSection(const ElfSectionHeader& section) override;
  void FinishRel32Locations() override;
  // The detector for one code section.
  virtual std::unique_ptr<ArmBranchDetector> CreateRel32Detector(
      const ElfSectionHeader& section) = 0;

  // The makers of the kind of encoding E.
  template <typename E>
  std::unique_ptr<ReferenceScanner> MakeReadRel32(uint32_t lo, uint32_t hi) {
    return std::make_unique<ArmRel32Scanner<E>>(
        this->map(), this->image(), rel32_locations_[E::kType], lo, hi);
  }
  template <typename E>
  std::unique_ptr<ReferenceRewriter> MakeWriteRel32(
      kit::MutableByteRange image) {
    return std::make_unique<ArmRel32Rewriter<E>>(image, this->map());
  }
  template <typename E>
  std::unique_ptr<ReferenceMixer> MakeMixRel32(
      kit::ConstByteRange displacement_source,
      kit::ConstByteRange instruction_source) {
    return std::make_unique<ArmRel32Mixer<E>>(displacement_source,
                                              instruction_source);
  }

 private:
  // Whether `offset` lies in the file range of a code section.
  bool InCodeSection(uint32_t offset) const;

  std::array<std::vector<uint32_t>, kAddressTypes> rel32_locations_;
};

// 32-bit ARM: A24 in ARM code; T8, T11, T20 and T24 in Thumb2 code.
class ElfArmDisassembler : public ElfArmDisassemblerBase<ElfArmTraits, 5> {
 public:
  std::vector<ReferenceKind> ListReferenceKinds() const override;
  // Whether `section` is scanned as Thumb2 code: when its address or size is
  // not a multiple of 4, or when fewer than 40% of its words carry the ARM
  // condition "always".
  bool DetectThumb2Section(const ElfSectionHeader& section) const;

 protected:
  std::unique_ptr<ArmBranchDetector> CreateRel32Detector(
      const ElfSectionHeader& section) override;
};

// AArch64: Immd14, Immd19 and Immd26.
class ElfArm64Disassembler : public ElfArmDisassemblerBase<ElfArm64Traits, 3> {
 public:
  std::vector<ReferenceKind> ListReferenceKinds() const override;

 protected:
  std::unique_ptr<ArmBranchDetector> CreateRel32Detector(
      const ElfSectionHeader& section) override;
};

extern template class ElfArmDisassemblerBase<ElfArmTraits, 5>;
extern template class ElfArmDisassemblerBase<ElfArm64Traits, 3>;

}  // namespace varnick

#endif  // VARNICK_DISASSEMBLER_ELF_ARM_H_
