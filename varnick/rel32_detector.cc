#include "varnick/rel32_detector.h"

#include "kit/logging.h"

namespace varnick {

namespace {

bool IsJccOpcode(uint8_t b1) { return (b1 & 0xF0) == 0x80; }

}  // namespace

Rel32Detector::Rel32Detector(kit::ConstByteRange image, const AddressMap& map)
    : image_(image), offset_to_rva_(map), range_(image.last(0)) {}

void Rel32Detector::SetRange(kit::ConstByteRange range) {
  CHECK(range.data() >= image_.data() &&
        OffsetOf(range.data()) + range.size() <= image_.size());
  range_ = range;
  keep_point_ = OffsetOf(range.data());
}

bool Rel32Detector::Next() {
  std::optional<ResumePoints> points = Detect(range_);
  const uint64_t range_begin = OffsetOf(range_.data());
  if (!points) {
    range_ = range_.last(0);
    keep_point_ = OffsetOf(range_.data());  // Keep has nothing left to skip.
    return false;
  }
  range_ = range_.subspan(points->on_reject - range_begin);
  keep_point_ = points->on_keep;
  return true;
}

void Rel32Detector::Keep() {
  range_ = range_.subspan(keep_point_ - OffsetOf(range_.data()));
}

Rel32Detector::ResumePoints Rel32DetectorX86::Accept(
    const uint8_t* instruction, const uint8_t* displacement,
    bool may_leave_section) {
  const uint32_t location = static_cast<uint32_t>(OffsetOf(displacement));
  candidate_ = {location,
                offset_to_rva_.Lookup(location) + 4 +
                    kit::LoadLittleEndian<uint32_t>(displacement),
                may_leave_section};
  return {OffsetOf(instruction) + 1, location + uint64_t{4}};
}

std::optional<Rel32Detector::ResumePoints> Rel32DetectorX86::FindX86Rel32(
    kit::ConstByteRange range) {
  const uint8_t* const end = range.data() + range.size();
  for (const uint8_t* p = range.data(); p < end; ++p) {
    const uint64_t left = end - p;
    if (left >= 5 && (p[0] & 0xFE) == 0xE8) return Accept(p, p + 1, false);
    if (left >= 6 && p[0] == 0x0F && IsJccOpcode(p[1]))
      return Accept(p, p + 2, false);
  }
  return std::nullopt;
}

std::optional<Rel32Detector::ResumePoints> Rel32DetectorX86::FindX64Rel32(
    kit::ConstByteRange range) {
  const uint8_t* const end = range.data() + range.size();
  for (const uint8_t* p = range.data(); p < end; ++p) {
    const uint64_t left = end - p;
    if (left >= 5 && (p[0] & 0xFE) == 0xE8) return Accept(p, p + 1, false);
    if (left < 6) continue;
    const uint8_t b0 = p[0];
    const uint8_t b1 = p[1];
    if (b0 == 0x89 || b0 == 0x8B || b0 == 0x8D) {
      // ModRM with mod 00 and r/m 101: RIP-relative, any register.
      if ((b1 & 0xC7) == 0x05) return Accept(p, p + 2, true);
    } else if (b0 == 0xFF) {
      if (b1 == 0x15 || b1 == 0x25) return Accept(p, p + 2, true);
    } else if (b0 == 0x0F && IsJccOpcode(b1)) {
      return Accept(p, p + 2, false);
    }
  }
  return std::nullopt;
}

}  // namespace varnick
