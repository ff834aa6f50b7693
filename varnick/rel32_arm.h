// The ARM, Thumb2 and AArch64 branches of an image as rel32 references: the
// detectors that find them in code, and for each encoding the scanner, the
// rewriter and the byte mixer of its reference kind.
#ifndef VARNICK_REL32_ARM_H_
#define VARNICK_REL32_ARM_H_

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/byte_cursor.h"
#include "kit/logging.h"
#include "varnick/address_map.h"
#include "varnick/arm_branch_encodings.h"
#include "varnick/disassembler.h"
#include "varnick/rel32_detector.h"

namespace varnick {

// The latest candidate of an ARM or AArch64 detector.
struct ArmRel32Candidate {
  uint32_t location = kNoOffset;  // Offset of the instruction's code unit.
  uint32_t target_rva = kNoRva;
  uint8_t address_type = kNoArmAddressType;

  friend bool operator==(const ArmRel32Candidate&,
                         const ArmRel32Candidate&) = default;
};

// A detector of ARM or AArch64 branches. A candidate's target is not judged:
// the caller keeps or drops it, and scanning goes on right after the
// instruction either way.
class ArmBranchDetector : public Rel32Detector {
 public:
  using Rel32Detector::Rel32Detector;

  const ArmRel32Candidate& candidate() const { return candidate_; }

 protected:
  ArmRel32Candidate candidate_;
};

// Finds ARM branches (A24) in ARM mode, or Thumb and Thumb2 branches (T8, T11,
// T20, T24) in Thumb2 mode.
class ArmRel32Detector : public ArmBranchDetector {
 public:
  ArmRel32Detector(kit::ConstByteRange image, const AddressMap& map,
                   bool thumb2);

 protected:
  std::optional<ResumePoints> Detect(kit::ConstByteRange range) override;

 private:
  std::optional<ResumePoints> DetectArm(kit::ConstByteRange range);
  std::optional<ResumePoints> DetectThumb2(kit::ConstByteRange range);

  const bool thumb2_;
};

// Finds AArch64 branches: Immd14, then Immd19, then Immd26 at each word.
class Arm64Rel32Detector : public ArmBranchDetector {
 public:
  Arm64Rel32Detector(kit::ConstByteRange image, const AddressMap& map);

 protected:
  std::optional<ResumePoints> Detect(kit::ConstByteRange range) override;
};

// Whether the code unit of encoding E at `offset` lies inside `size` bytes.
template <typename E>
bool CodeUnitFits(size_t size, uint64_t offset) {
  return offset <= size && size - offset >= CodeUnitSize(E::kUnit);
}

// Yields the branches of encoding E listed in `locations` (ascending) that lie
// in [lo, hi), skipping those that no longer match E or whose target has no
// offset.
template <typename E>
class ArmRel32Scanner : public ReferenceScanner {
 public:
  ArmRel32Scanner(const AddressMap& map, kit::ConstByteRange image,
                  const std::vector<uint32_t>& locations, uint32_t lo,
                  uint32_t hi)
      : image_(image),
        location_offset_to_rva_(map),
        target_rva_to_offset_(map),
        current_(std::lower_bound(locations.begin(), locations.end(), lo)),
        end_(locations.end()),
        hi_(hi) {}

  std::optional<Reference> Next() override {
    while (current_ != end_ && *current_ < hi_) {
      const uint32_t location = *current_++;
      if (!CodeUnitFits<E>(image_.size(), location)) continue;
      const uint32_t code = FetchCodeUnit(E::kUnit, &image_[location]);
      uint32_t target_rva = 0;
      if (!E::GetTarget(location_offset_to_rva_.Lookup(location), code,
                        &target_rva)) {
        continue;
      }
      const uint32_t target = target_rva_to_offset_.Lookup(target_rva);
      if (target != kNoOffset) return Reference{location, target};
    }
    current_ = end_;
    return std::nullopt;
  }

 private:
  kit::ConstByteRange image_;
  CachedRvaFromOffset location_offset_to_rva_;
  CachedOffsetFromRva target_rva_to_offset_;
  std::vector<uint32_t>::const_iterator current_;
  std::vector<uint32_t>::const_iterator end_;
  uint32_t hi_;
};

// Logs the refusal of `code` (of `unit`) at `location` to reach `target_rva`.
void LogArmWriteError(uint32_t location, ArmCodeUnit unit, uint32_t code,
                      uint32_t target_rva);

// Re-aims the branch of encoding E at each location; a target that the
// instruction cannot reach or align to is logged and leaves the bytes.
template <typename E>
class ArmRel32Rewriter : public ReferenceRewriter {
 public:
  ArmRel32Rewriter(kit::MutableByteRange image, const AddressMap& map)
      : image_(image), offset_to_rva_(map) {}

  void Put(Reference reference) override {
    // An equivalence may end inside a branch at the end of an element: only a
    // whole code unit is read or written.
    if (!CodeUnitFits<E>(image_.size(), reference.location)) return;
    uint8_t* bytes = &image_[reference.location];
    uint32_t code = FetchCodeUnit(E::kUnit, bytes);
    const uint32_t instruction_rva = offset_to_rva_.Lookup(reference.location);
    const uint32_t target_rva = offset_to_rva_.Lookup(reference.target);
    if (E::PutTarget(instruction_rva, target_rva, &code)) {
      StoreCodeUnit(E::kUnit, code, bytes);
    } else {
      LogArmWriteError(reference.location, E::kUnit, code, target_rva);
    }
  }

 private:
  kit::MutableByteRange image_;
  CachedRvaFromOffset offset_to_rva_;
};

// Copies the displacement of the branch of encoding E at `source_offset` of
// `source` into the branch at `destination_offset` of `destination`, as
// encoded (the result branches by the same distance). False, with nothing
// written, when either code unit does not fit its view, the source is not of
// E, or the destination cannot hold the displacement.
template <typename E>
bool CopyDisplacement(kit::ConstByteRange source, uint32_t source_offset,
                      kit::MutableByteRange destination,
                      uint32_t destination_offset) {
  if (!CodeUnitFits<E>(source.size(), source_offset) ||
      !CodeUnitFits<E>(destination.size(), destination_offset)) {
    return false;
  }
  int32_t displacement = 0;
  if (E::GetDisplacement(FetchCodeUnit(E::kUnit, &source[source_offset]),
                         &displacement) == 0) {
    return false;
  }
  uint8_t* bytes = &destination[destination_offset];
  uint32_t code = FetchCodeUnit(E::kUnit, bytes);
  if (!E::PutDisplacement(displacement, &code)) return false;
  StoreCodeUnit(E::kUnit, code, bytes);
  return true;
}

// Warns about a failed byte mix of `address_type`; ten warnings per process at
// most, the tenth followed by a note that the rest are suppressed.
void ReportMixFailure(uint8_t address_type);

// Puts the displacement of a branch in one image into the instruction bytes at
// a place in another.
template <typename E>
class ArmRel32Mixer : public ReferenceMixer {
 public:
  ArmRel32Mixer(kit::ConstByteRange displacement_source,
                kit::ConstByteRange instruction_source)
      : displacement_source_(displacement_source),
        instruction_source_(instruction_source) {}

  // The instruction at `instruction_offset` must lie inside its image.
  kit::ConstByteRange MixReferenceBytes(uint32_t source_offset,
                                        uint32_t instruction_offset) override {
    CHECK(CodeUnitFits<E>(instruction_source_.size(), instruction_offset));
    const kit::ConstByteRange instruction =
        instruction_source_.subspan(instruction_offset, kSize);
    std::copy(instruction.begin(), instruction.end(), buffer_.begin());
    if (!CopyDisplacement<E>(displacement_source_, source_offset, buffer_, 0)) {
      ReportMixFailure(E::kType);
      std::copy(instruction.begin(), instruction.end(), buffer_.begin());
    }
    return kit::ConstByteRange(buffer_.data(), kSize);
  }

 private:
  static constexpr uint32_t kSize = CodeUnitSize(E::kUnit);

  kit::ConstByteRange displacement_source_;
  kit::ConstByteRange instruction_source_;
  std::array<uint8_t, kSize> buffer_ = {};
};

}  // namespace varnick

#endif  // VARNICK_REL32_ARM_H_
