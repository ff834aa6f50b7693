#include "varnick/rel32_arm.h"

#include "absl/strings/str_format.h"

namespace varnick {

namespace {

constexpr ArmRel32Candidate kNoCandidate = {};

// The first offset at or after `offset` that is a multiple of `alignment`.
uint64_t AlignUp(uint64_t offset, uint64_t alignment) {
  return (offset + alignment - 1) / alignment * alignment;
}

template <typename E>
bool Matches(uint32_t code) {
  int32_t unused = 0;
  return E::GetDisplacement(code, &unused) != 0;
}

// Failed mixes still warned about in this process.
int g_mix_failure_reports_left = 10;

}  // namespace

ArmRel32Detector::ArmRel32Detector(kit::ConstByteRange image,
                                   const AddressMap& map, bool thumb2)
    : ArmBranchDetector(image, map), thumb2_(thumb2) {}

std::optional<Rel32Detector::ResumePoints> ArmRel32Detector::Detect(
    kit::ConstByteRange range) {
  std::optional<ResumePoints> points =
      thumb2_ ? DetectThumb2(range) : DetectArm(range);
  if (!points) candidate_ = kNoCandidate;
  return points;
}

std::optional<Rel32Detector::ResumePoints> ArmRel32Detector::DetectArm(
    kit::ConstByteRange range) {
  const uint64_t end = OffsetOf(range.data()) + range.size();
  for (uint64_t p = AlignUp(OffsetOf(range.data()), 4); p + 4 <= end; p += 4) {
    const uint32_t location = static_cast<uint32_t>(p);
    uint32_t target = 0;
    if (ArmA24::GetTarget(offset_to_rva_.Lookup(location),
                          FetchCodeUnit(ArmCodeUnit::kWord, &image_[p]),
                          &target)) {
      candidate_ = {location, target, kArmA24};
      return ResumePoints{p + 4, p + 4};
    }
  }
  return std::nullopt;
}

std::optional<Rel32Detector::ResumePoints> ArmRel32Detector::DetectThumb2(
    kit::ConstByteRange range) {
  const uint64_t end = OffsetOf(range.data()) + range.size();
  uint64_t p = AlignUp(OffsetOf(range.data()), 2);
  while (p + 2 <= end) {
    const uint32_t halfword = FetchCodeUnit(ArmCodeUnit::kHalfword, &image_[p]);
    const uint32_t size = halfword >= 0xE800 ? 4 : 2;
    // The encodings tried at one position are disjoint, so the RVA, looked up
    // only for a code that matches one, decides nothing else.
    uint32_t code = halfword;
    uint8_t type = kNoArmAddressType;
    if (size == 2) {
      if (Matches<ArmT8>(code)) {
        type = kArmT8;
      } else if (Matches<ArmT11>(code)) {
        type = kArmT11;
      }
    } else if (p + 4 <= end) {
      code = FetchCodeUnit(ArmCodeUnit::kHalfwordPair, &image_[p]);
      if (Matches<ArmT20>(code)) {
        type = kArmT20;
      } else if (Matches<ArmT24>(code)) {
        type = kArmT24;
      }
    }
    if (type != kNoArmAddressType) {
      const uint32_t location = static_cast<uint32_t>(p);
      const uint32_t rva = offset_to_rva_.Lookup(location);
      uint32_t target = 0;
      const bool found =
          type == kArmT8    ? ArmT8::GetTarget(rva, code, &target)
          : type == kArmT11 ? ArmT11::GetTarget(rva, code, &target)
          : type == kArmT20 ? ArmT20::GetTarget(rva, code, &target)
                            : ArmT24::GetTarget(rva, code, &target);
      if (found) {
        candidate_ = {location, target, type};
        return ResumePoints{p + size, p + size};
      }
    }
    p += size;
  }
  return std::nullopt;
}

Arm64Rel32Detector::Arm64Rel32Detector(kit::ConstByteRange image,
                                       const AddressMap& map)
    : ArmBranchDetector(image, map) {}

std::optional<Rel32Detector::ResumePoints> Arm64Rel32Detector::Detect(
    kit::ConstByteRange range) {
  const uint64_t end = OffsetOf(range.data()) + range.size();
  for (uint64_t p = AlignUp(OffsetOf(range.data()), 4); p + 4 <= end; p += 4) {
    const uint32_t location = static_cast<uint32_t>(p);
    const uint32_t rva = offset_to_rva_.Lookup(location);
    const uint32_t code = FetchCodeUnit(ArmCodeUnit::kWord, &image_[p]);
    uint32_t target = 0;
    uint8_t type = kNoArmAddressType;
    if (Arm64Immd14::GetTarget(rva, code, &target)) {
      type = kArm64Immd14;
    } else if (Arm64Immd19::GetTarget(rva, code, &target)) {
      type = kArm64Immd19;
    } else if (Arm64Immd26::GetTarget(rva, code, &target)) {
      type = kArm64Immd26;
    }
    if (type != kNoArmAddressType) {
      candidate_ = {location, target, type};
      return ResumePoints{p + 4, p + 4};
    }
  }
  candidate_ = kNoCandidate;
  return std::nullopt;
}

void LogArmWriteError(uint32_t location, ArmCodeUnit unit, uint32_t code,
                      uint32_t target_rva) {
  const std::string code_text = unit == ArmCodeUnit::kHalfword
                                    ? absl::StrFormat("%04X", code)
                                    : absl::StrFormat("%08X", code);
  LOG(ERROR) << absl::StrFormat("Write error: %08X: %s <= %08X.", location,
                                code_text, target_rva);
}

void ReportMixFailure(uint8_t address_type) {
  if (g_mix_failure_reports_left < 1) return;
  LOG(WARNING) << "Reference byte mix failed with type = "
               << static_cast<int>(address_type) << ".\n";
  if (--g_mix_failure_reports_left == 0)
    LOG(WARNING) << "(Additional output suppressed)";
}

}  // namespace varnick
