#include "varnick/disassembler_elf_arm.h"

#include <algorithm>

#include "absl/strings/str_format.h"
#include "kit/logging.h"
#include "varnick/abs32_utils.h"

namespace varnick {

namespace {

// In ARM code nearly every instruction carries the condition "always"
// (0xE in the top nibble); in Thumb2 code that nibble is spread out.
constexpr double kArmWordShare = 0.4;

}  // namespace

template <typename Traits, size_t kAddressTypes>
void ElfArmDisassemblerBase<Traits, kAddressTypes>::ScanCodeSection(
    const ElfSectionHeader& section) {
  const kit::ConstByteRange image = this->image();
  std::unique_ptr<ArmBranchDetector> detector = CreateRel32Detector(section);
  CachedOffsetFromRva target_lookup(this->map());
  Abs32GapWalker gaps(image, image.subspan(section.offset, section.size),
                      this->abs32_locations(), this->kAbs32Width);
  while (gaps.Next()) {
    detector->SetRange(gaps.gap());
    while (detector->Next()) {
      const ArmRel32Candidate& candidate = detector->candidate();
      const uint32_t target = target_lookup.Lookup(candidate.target_rva);
      if (target == kNoOffset || !InCodeSection(target)) continue;
      detector->Keep();
      rel32_locations_[candidate.address_type].push_back(candidate.location);
    }
  }
}

template <typename Traits, size_t kAddressTypes>
bool ElfArmDisassemblerBase<Traits, kAddressTypes>::InCodeSection(
    uint32_t offset) const {
  const std::vector<ElfSectionHeader>& sections = this->code_sections();
  auto after =
      std::upper_bound(sections.begin(), sections.end(), offset,
                       [](uint32_t value, const ElfSectionHeader& section) {
                         return value < section.offset;
                       });
  if (after == sections.begin()) return false;
  const ElfSectionHeader& section = *(after - 1);
  return offset - section.offset < section.size;
}

template <typename Traits, size_t kAddressTypes>
void ElfArmDisassemblerBase<Traits, kAddressTypes>::FinishRel32Locations() {
  for (std::vector<uint32_t>& locations : rel32_locations_) {
    // Code sections are scanned in file order, so the list is usually sorted
    // already.
    if (!std::is_sorted(locations.begin(), locations.end()))
      std::sort(locations.begin(), locations.end());
    locations.shrink_to_fit();
  }
}

std::vector<ReferenceKind> ElfArmDisassembler::ListReferenceKinds() const {
  using Self = ElfArmDisassembler;
  return {
      MakeReferenceKind<Self>(4, 0, 0, &Self::MakeReadRelocs,
                              &Self::MakeWriteRelocs),
      MakeReferenceKind<Self>(4, 1, 1, &Self::MakeReadAbs32,
                              &Self::MakeWriteAbs32),
      MakeReferenceKind<Self>(4, 2, 2, &Self::MakeReadRel32<ArmA24>,
                              &Self::MakeWriteRel32<ArmA24>,
                              &Self::MakeMixRel32<ArmA24>),
      MakeReferenceKind<Self>(2, 3, 2, &Self::MakeReadRel32<ArmT8>,
                              &Self::MakeWriteRel32<ArmT8>,
                              &Self::MakeMixRel32<ArmT8>),
      MakeReferenceKind<Self>(2, 4, 2, &Self::MakeReadRel32<ArmT11>,
                              &Self::MakeWriteRel32<ArmT11>,
                              &Self::MakeMixRel32<ArmT11>),
      MakeReferenceKind<Self>(4, 5, 2, &Self::MakeReadRel32<ArmT20>,
                              &Self::MakeWriteRel32<ArmT20>,
                              &Self::MakeMixRel32<ArmT20>),
      MakeReferenceKind<Self>(4, 6, 2, &Self::MakeReadRel32<ArmT24>,
                              &Self::MakeWriteRel32<ArmT24>,
                              &Self::MakeMixRel32<ArmT24>),
  };
}

bool ElfArmDisassembler::DetectThumb2Section(
    const ElfSectionHeader& section) const {
  if (section.addr % 4 != 0 || section.size % 4 != 0) return true;
  const kit::ConstByteRange bytes =
      image().subspan(section.offset, section.size);
  uint32_t total = 0;
  uint32_t hits = 0;
  for (size_t at = 0; at < bytes.size(); at += 4) {
    ++total;
    if ((bytes[at + 3] & 0xF0) == 0xE0) ++hits;
  }
  LOG_IF(INFO, total > 0) << "Section scan: " << hits << " / " << total
                          << " => "
                          << absl::StrFormat("%.2f", hits * 100.0 / total)
                          << "%";
  return total * kArmWordShare > hits;
}

std::unique_ptr<ArmBranchDetector> ElfArmDisassembler::CreateRel32Detector(
    const ElfSectionHeader& section) {
  return std::make_unique<ArmRel32Detector>(image(), map(),
                                            DetectThumb2Section(section));
}

std::vector<ReferenceKind> ElfArm64Disassembler::ListReferenceKinds() const {
  using Self = ElfArm64Disassembler;
  return {
      MakeReferenceKind<Self>(8, 0, 0, &Self::MakeReadRelocs,
                              &Self::MakeWriteRelocs),
      MakeReferenceKind<Self>(8, 1, 1, &Self::MakeReadAbs32,
                              &Self::MakeWriteAbs32),
      MakeReferenceKind<Self>(4, 2, 2, &Self::MakeReadRel32<Arm64Immd14>,
                              &Self::MakeWriteRel32<Arm64Immd14>,
                              &Self::MakeMixRel32<Arm64Immd14>),
      MakeReferenceKind<Self>(4, 3, 2, &Self::MakeReadRel32<Arm64Immd19>,
                              &Self::MakeWriteRel32<Arm64Immd19>,
                              &Self::MakeMixRel32<Arm64Immd19>),
      MakeReferenceKind<Self>(4, 4, 2, &Self::MakeReadRel32<Arm64Immd26>,
                              &Self::MakeWriteRel32<Arm64Immd26>,
                              &Self::MakeMixRel32<Arm64Immd26>),
  };
}

std::unique_ptr<ArmBranchDetector> ElfArm64Disassembler::CreateRel32Detector(
    const ElfSectionHeader&) {
  return std::make_unique<Arm64Rel32Detector>(image(), map());
}

template class ElfArmDisassemblerBase<ElfArmTraits, 5>;
template class ElfArmDisassemblerBase<ElfArm64Traits, 3>;

}  // namespace varnick
