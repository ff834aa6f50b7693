#include "varnick/reference_correction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "kit/testing/scoped_log_capture.h"
#include "varnick/no_op_disassembler.h"
#include "varnick/testing/patch_builder.h"

namespace varnick {
namespace {

using kit::test_support::ScopedLogCapture;
using test_support::Bytes;
using test_support::ElementSpec;

constexpr uint8_t kCallMarker = 0xE8;  // Kind 0, pool 1.
constexpr uint8_t kJumpMarker = 0xE9;  // Kind 1, pool 0.

// A toy executable: a 4-byte little-endian target follows each marker byte.
class ToyDisassembler : public Disassembler {
 public:
  explicit ToyDisassembler(uint64_t cut = 0) : cut_(cut) {}

  ExecutableType GetExecutableType() const override {
    return ExecutableType::kNoOp;
  }
  std::string GetExecutableTypeName() const override { return "toy"; }
  std::vector<ReferenceKind> ListReferenceKinds() const override {
    return {MakeReferenceKind(4, 0, 1, &ToyDisassembler::MakeCallScanner,
                              &ToyDisassembler::MakeRewriter),
            MakeReferenceKind(4, 1, 0, &ToyDisassembler::MakeJumpScanner,
                              &ToyDisassembler::MakeRewriter)};
  }
  bool ParseImage(kit::ConstByteRange image) override {
    image_ = image.first(image.size() - cut_);
    return true;
  }

 private:
  class Scanner : public ReferenceScanner {
   public:
    Scanner(kit::ConstByteRange image, uint8_t marker, uint32_t position,
            uint32_t upper)
        : image_(image), marker_(marker), position_(position), upper_(upper) {}
    std::optional<Reference> Next() override {
      for (; position_ < upper_ && position_ + 4 <= image_.size();
           ++position_) {
        if (position_ == 0 || image_[position_ - 1] != marker_) continue;
        const uint32_t location = position_;
        position_ += 4;
        return Reference{location,
                         kit::LoadLittleEndian<uint32_t>(&image_[location])};
      }
      return std::nullopt;
    }

   private:
    kit::ConstByteRange image_;
    uint8_t marker_;
    uint32_t position_;
    uint32_t upper_;
  };
  class Rewriter : public ReferenceRewriter {
   public:
    explicit Rewriter(kit::MutableByteRange image) : image_(image) {}
    void Put(Reference reference) override {
      for (int i = 0; i < 4; ++i) {
        image_[reference.location + i] =
            static_cast<uint8_t>(reference.target >> (8 * i));
      }
    }

   private:
    kit::MutableByteRange image_;
  };

  std::unique_ptr<ReferenceScanner> MakeCallScanner(uint32_t lower,
                                                    uint32_t upper) {
    return std::make_unique<Scanner>(image_, kCallMarker, lower, upper);
  }
  std::unique_ptr<ReferenceScanner> MakeJumpScanner(uint32_t lower,
                                                    uint32_t upper) {
    return std::make_unique<Scanner>(image_, kJumpMarker, lower, upper);
  }
  std::unique_ptr<ReferenceRewriter> MakeRewriter(kit::MutableByteRange image) {
    return std::make_unique<Rewriter>(image);
  }

  uint64_t cut_;
};

void PutReference(Bytes* image, size_t at, uint8_t marker, uint32_t target) {
  (*image)[at] = marker;
  for (int i = 0; i < 4; ++i)
    (*image)[at + 1 + i] = static_cast<uint8_t>(target >> (8 * i));
}

uint32_t TargetAt(const Bytes& image, size_t location) {
  return kit::LoadLittleEndian<uint32_t>(&image[location]);
}

// Runs the correction with toy disassemblers on the element that `spec`
// describes; `new_image` already holds the copied bytes.
bool Correct(const Bytes& old_image, const ElementSpec& spec, Bytes* new_image,
             uint64_t new_cut = 0) {
  test_support::PatchSpec patch;
  patch.old_size = static_cast<uint32_t>(old_image.size());
  patch.new_size = static_cast<uint32_t>(new_image->size());
  patch.elements.push_back(spec);
  patch.elements[0].old_length = patch.old_size;
  patch.elements[0].new_length = patch.new_size;
  const Bytes bytes = patch.Build();
  ParsedPatch parsed;
  EXPECT_TRUE(ParsePatch(bytes, &parsed));
  ToyDisassembler old_disassembler, new_disassembler(new_cut);
  old_disassembler.ParseImage(old_image);
  new_disassembler.ParseImage(*new_image);
  return CorrectReferences(old_disassembler, new_disassembler, old_image,
                           parsed.elements[0], *new_image);
}

// Old: a call to 20 at 0 and a jump to 24 at 10, in 32 bytes.
Bytes OldImage() {
  Bytes image(32, 0);
  PutReference(&image, 0, kCallMarker, 20);
  PutReference(&image, 10, kJumpMarker, 24);
  return image;
}

// New: four literal bytes, then the old image; the copy still holds the old
// targets.
Bytes ShiftedCopy(const Bytes& old_image) {
  Bytes image(4 + old_image.size(), 0x77);
  std::copy(old_image.begin(), old_image.end(), image.begin() + 4);
  return image;
}

ElementSpec ShiftedSpec() {
  ElementSpec spec;
  spec.AddEquivalence(0, 4, 32);
  spec.extra_data = Bytes(4, 0x77);
  return spec;
}

TEST(ReferenceCorrectionTest, MovedTargetsAreReaimed) {
  const Bytes old_image = OldImage();
  Bytes new_image = ShiftedCopy(old_image);
  ElementSpec spec = ShiftedSpec();
  spec.AddReferenceDelta(0);  // Pool 0 first: the jump.
  spec.AddReferenceDelta(0);  // Then pool 1: the call.
  ASSERT_TRUE(Correct(old_image, spec, &new_image));
  EXPECT_EQ(TargetAt(new_image, 5), 24u);
  EXPECT_EQ(TargetAt(new_image, 15), 28u);
}

TEST(ReferenceCorrectionTest, DeltasPickExtraTargetsOfTheirPool) {
  const Bytes old_image = OldImage();
  Bytes new_image = ShiftedCopy(old_image);
  ElementSpec spec = ShiftedSpec();
  spec.AddReferenceDelta(0);
  spec.AddReferenceDelta(1);  // The call's pool holds {24, 30}: one key up.
  spec.AddExtraTargets(1, {30});
  spec.AddExtraTargets(7, {1});  // A pool no kind uses is never read.
  ASSERT_TRUE(Correct(old_image, spec, &new_image));
  EXPECT_EQ(TargetAt(new_image, 5), 30u);
  EXPECT_EQ(TargetAt(new_image, 15), 28u);
}

TEST(ReferenceCorrectionTest, EachCopyOfTheSameCodeIsCorrected) {
  Bytes old_image(16, 0);
  PutReference(&old_image, 0, kCallMarker, 8);
  Bytes new_image(32);
  std::copy(old_image.begin(), old_image.end(), new_image.begin());
  std::copy(old_image.begin(), old_image.end(), new_image.begin() + 16);
  ElementSpec spec;
  spec.AddEquivalence(0, 0, 16);
  spec.AddEquivalence(0, 16, 16);
  spec.AddExtraTargets(1, {12});
  spec.AddReferenceDelta(0);
  spec.AddReferenceDelta(1);  // The second copy's delta follows the first's.
  ASSERT_TRUE(Correct(old_image, spec, &new_image));
  EXPECT_EQ(TargetAt(new_image, 1), 8u);
  EXPECT_EQ(TargetAt(new_image, 17), 12u);
}

TEST(ReferenceCorrectionTest, TargetBeyondTheElementKeepsItsDistance) {
  Bytes old_image(16, 0);
  PutReference(&old_image, 0, kCallMarker, 19);  // Three bytes past the end.
  Bytes new_image = ShiftedCopy(old_image);
  ElementSpec spec;
  spec.AddEquivalence(0, 4, 16);
  spec.extra_data = Bytes(4, 0x77);
  spec.AddExtraTargets(1, {23});
  spec.AddReferenceDelta(0);
  ASSERT_TRUE(Correct(old_image, spec, &new_image));
  EXPECT_EQ(TargetAt(new_image, 5), 23u);
}

struct CorrectionFailureCase {
  const char* name;
  void (*fill)(ElementSpec&);
  const char* message;
  uint64_t new_cut = 0;
};

TEST(ReferenceCorrectionTest, MalformedCorrectionsFail) {
  const CorrectionFailureCase cases[] = {
      {"delta missing", [](ElementSpec& s) { s.AddReferenceDelta(0); },
       "Error reading reference_delta"},
      {"delta below key 0", [](ElementSpec& s) { s.AddReferenceDelta(-1); },
       "Invalid reference_delta"},
      {"delta beyond the list", [](ElementSpec& s) { s.AddReferenceDelta(1); },
       "Invalid reference_delta"},
      {"bad delta value", [](ElementSpec& s) { s.reference_deltas = {0x80}; },
       "Error reading reference_delta"},
      {"deltas left over",
       [](ElementSpec& s) {
         for (int i = 0; i < 3; ++i) s.AddReferenceDelta(0);
       },
       "Found trailing ref_delta_source"},
      {"bad extra target",
       [](ElementSpec& s) {
         s.AddExtraTargets(0, {});
         s.pools[0].second = {0x80};
       },
       "Found trailing extra_targets"},
      {"image cut short", [](ElementSpec&) {},
       "Disassembler and element size mismatch", 1},
  };
  for (const CorrectionFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes old_image = OldImage();
    Bytes new_image = ShiftedCopy(old_image);
    ElementSpec spec = ShiftedSpec();
    c.fill(spec);
    ScopedLogCapture log;
    EXPECT_FALSE(Correct(old_image, spec, &new_image, c.new_cut));
    EXPECT_EQ(log.last_line(), c.message);
  }
}

TEST(ReferenceCorrectionTest, EmptyTargetListRejectsAnyDelta) {
  Bytes old_image(16, 0);
  PutReference(&old_image, 0, kCallMarker,
               12);  // Not inside the only equivalence.
  Bytes new_image = old_image;
  ElementSpec spec;
  spec.AddEquivalence(0, 0, 8);
  spec.extra_data.assign(old_image.begin() + 8, old_image.end());
  spec.AddReferenceDelta(0);
  ScopedLogCapture log;
  EXPECT_FALSE(Correct(old_image, spec, &new_image));
  EXPECT_EQ(log.last_line(), "Invalid reference_delta");
}

TEST(ReferenceCorrectionTest, NoOpElementsHaveNoReferences) {
  NoOpDisassembler disassembler;
  EXPECT_TRUE(disassembler.ParseImage({}));
  EXPECT_TRUE(disassembler.ListReferenceKinds().empty());
  EXPECT_EQ(disassembler.GetExecutableTypeName(), "(Unknown)");
  EXPECT_EQ(disassembler.GetExecutableType(), ExecutableType::kNoOp);

  Bytes old_image = {1, 2, 3}, new_image = old_image;
  PatchElement element;
  EXPECT_TRUE(ApplyReferenceCorrection(ExecutableType::kNoOp, old_image,
                                       element, new_image));
}

}  // namespace
}  // namespace varnick
