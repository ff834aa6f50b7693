#ifndef VARNICK_REL32_DETECTOR_H_
#define VARNICK_REL32_DETECTOR_H_

#include <cstdint>
#include <optional>

#include "kit/byte_cursor.h"
#include "varnick/address_map.h"

namespace varnick {

// Finds relative-displacement candidates in successive ranges of an image. The
// caller accepts a candidate with Keep (scanning resumes after its
// instruction) or rejects it by calling Next again (scanning resumes one byte
// after where the candidate's instruction started).
class Rel32Detector {
 public:
  Rel32Detector(kit::ConstByteRange image, const AddressMap& map);
  Rel32Detector(const Rel32Detector&) = delete;
  Rel32Detector& operator=(const Rel32Detector&) = delete;
  virtual ~Rel32Detector() = default;

  // `range` is a view inside the image.
  void SetRange(kit::ConstByteRange range);
  // Looks for the next candidate; false once the range holds none.
  bool Next();
  void Keep();

 protected:
  // Offsets in the image where scanning goes on, both inside the range given
  // to Detect.
  struct ResumePoints {
    uint64_t on_reject = 0;
    uint64_t on_keep = 0;
  };

  virtual std::optional<ResumePoints> Detect(kit::ConstByteRange range) = 0;

  uint64_t OffsetOf(const uint8_t* position) const {
    return static_cast<uint64_t>(position - image_.data());
  }

  kit::ConstByteRange image_;
  CachedRvaFromOffset offset_to_rva_;

 private:
  kit::ConstByteRange range_;
  uint64_t keep_point_ = 0;
};

// The latest candidate of an x86 or x64 detector.
struct Rel32Candidate {
  uint32_t location = 0;  // Offset of the displacement.
  uint32_t target_rva = 0;
  // Data operands and indirect calls may point outside the scanned section;
  // branches may not.
  bool may_leave_section = false;
};

// Relative CALL, JMP and conditional jumps of 32-bit x86 code.
class Rel32DetectorX86 : public Rel32Detector {
 public:
  using Rel32Detector::Rel32Detector;

  const Rel32Candidate& candidate() const { return candidate_; }

 protected:
  std::optional<ResumePoints> Detect(kit::ConstByteRange range) override {
    return FindX86Rel32(range);
  }
  std::optional<ResumePoints> FindX86Rel32(kit::ConstByteRange range);
  std::optional<ResumePoints> FindX64Rel32(kit::ConstByteRange range);

 private:
  // Records the candidate of the instruction at `instruction` whose
  // displacement is at `displacement`.
  ResumePoints Accept(const uint8_t* instruction, const uint8_t* displacement,
                      bool may_leave_section);

  Rel32Candidate candidate_;
};

// As Rel32DetectorX86, and the RIP-relative operands of x64 code.
class Rel32DetectorX64 : public Rel32DetectorX86 {
 public:
  using Rel32DetectorX86::Rel32DetectorX86;

 protected:
  std::optional<ResumePoints> Detect(kit::ConstByteRange range) override {
    return FindX64Rel32(range);
  }
};

}  // namespace varnick

#endif  // VARNICK_REL32_DETECTOR_H_
