#include "varnick/rel32_arm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"
#include "varnick/testing/elf_image_builder.h"
#include "varnick/testing/reference_lists.h"

namespace varnick {
namespace {

using test_support::Bytes;
using test_support::PutLittleEndian;

// File offsets 0 to 0x2000 at RVAs 0x1000 to 0x3000.
class ArmRel32Test : public ::testing::Test {
 protected:
  ArmRel32Test() : image_(0x2000) {
    EXPECT_EQ(map_.Build({{0, 0x2000, 0x1000, 0x2000}}),
              AddressMapStatus::kSuccess);
  }

  void PutHalfwords(uint32_t at, std::initializer_list<uint16_t> halfwords) {
    for (uint16_t halfword : halfwords) {
      PutLittleEndian(image_, at, halfword, 2);
      at += 2;
    }
  }

  // Every candidate the detector reports in [begin, end), none kept.
  template <typename Detector>
  std::vector<ArmRel32Candidate> Detect(Detector& detector, uint32_t begin,
                                        uint32_t end) {
    std::vector<ArmRel32Candidate> found;
    detector.SetRange(kit::ConstByteRange(image_).subspan(begin, end - begin));
    while (detector.Next()) found.push_back(detector.candidate());
    return found;
  }

  Bytes image_;
  AddressMap map_;
};

TEST_F(ArmRel32Test, ArmModeTestsAlignedWordsInsideTheRange) {
  PutLittleEndian(image_, 0x1000, 0xEAFFFFFE, 4);  // B to itself.
  PutLittleEndian(image_, 0x1004, 0xEB000000, 4);  // BL to 0x200C.
  PutLittleEndian(image_, 0x1008, 0xE1A00000, 4);  // MOV: no branch.
  PutLittleEndian(image_, 0x100C, 0xFA000000, 4);  // BLX to 0x2014.
  ArmRel32Detector detector(image_, map_, /*thumb2=*/false);
  EXPECT_EQ(Detect(detector, 0x1000, 0x1010),
            (std::vector<ArmRel32Candidate>{{0x1000, 0x2000, kArmA24},
                                            {0x1004, 0x200C, kArmA24},
                                            {0x100C, 0x2014, kArmA24}}));
  EXPECT_EQ(Detect(detector, 0x1002, 0x1010),
            (std::vector<ArmRel32Candidate>{{0x1004, 0x200C, kArmA24},
                                            {0x100C, 0x2014, kArmA24}}));
  EXPECT_TRUE(Detect(detector, 0x1001, 0x1006).empty());
  EXPECT_TRUE(Detect(detector, 0x1000, 0x1003).empty());
  EXPECT_EQ(detector.candidate(), ArmRel32Candidate{});
}

TEST_F(ArmRel32Test, Thumb2ModeWalksInstructionsOfTwoAndFourBytes) {
  PutHalfwords(0x1000, {0xE7FE,            // T11 to itself.
                        0xD0FE,            // T8 to itself.
                        0xE800, 0x0000,    // 4 bytes, no branch.
                        0xF000, 0xF800,    // T24 BL to 0x200C.
                        0xF000, 0x8000,    // T20 to 0x2010.
                        0xBF00,            // NOP.
                        0xF000, 0xF800});  // Cut by the range end below.
  ArmRel32Detector detector(image_, map_, /*thumb2=*/true);
  const std::vector<ArmRel32Candidate> all = {{0x1000, 0x2000, kArmT11},
                                              {0x1002, 0x2002, kArmT8},
                                              {0x1008, 0x200C, kArmT24},
                                              {0x100C, 0x2010, kArmT20},
                                              {0x1012, 0x2016, kArmT24}};
  EXPECT_EQ(Detect(detector, 0x1000, 0x1016), all);
  // The BL at 0x1012 needs its second halfword.
  EXPECT_EQ(Detect(detector, 0x1000, 0x1014),
            std::vector<ArmRel32Candidate>(all.begin(), all.end() - 1));
  // An odd start moves to the next halfword.
  EXPECT_EQ(Detect(detector, 0x1001, 0x1016),
            (std::vector<ArmRel32Candidate>{{0x1002, 0x2002, kArmT8},
                                            {0x1008, 0x200C, kArmT24},
                                            {0x100C, 0x2010, kArmT20},
                                            {0x1012, 0x2016, kArmT24}}));
  EXPECT_EQ(Detect(detector, 0x100C, 0x1012),
            (std::vector<ArmRel32Candidate>{{0x100C, 0x2010, kArmT20}}));
  // Started at its second halfword, the BL hides the T20: 0xF800 opens a
  // 4-byte instruction.
  EXPECT_TRUE(Detect(detector, 0x100A, 0x1012).empty());
  EXPECT_TRUE(Detect(detector, 0x1000, 0x1001).empty());
}

TEST_F(ArmRel32Test, Thumb2InstructionsOfFourBytesBeginAt0xE800) {
  // The halfword after the first one is a T8 branch when read on its own.
  const struct {
    uint16_t first;
    std::vector<ArmRel32Candidate> found;
  } kCases[] = {
      {0xE7FF, {{0x1000, 0x2002, kArmT11}, {0x1002, 0x2002, kArmT8}}},
      {0xE800, {}},
      {0xFFFF, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.first);
    PutHalfwords(0x1000, {c.first, 0xD0FE});
    ArmRel32Detector detector(image_, map_, /*thumb2=*/true);
    EXPECT_EQ(Detect(detector, 0x1000, 0x1004), c.found);
  }
}

TEST_F(ArmRel32Test, ScanningGoesOnAfterTheInstructionKeptOrNot) {
  // A BL whose second halfword, read alone, is a T11 branch.
  PutHalfwords(0x1000, {0xF000, 0xE7FE});
  ArmRel32Detector detector(image_, map_, /*thumb2=*/true);
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    detector.SetRange(kit::ConstByteRange(image_).subspan(0x1000, 4));
    ASSERT_TRUE(detector.Next());
    EXPECT_EQ(detector.candidate().address_type, kArmT24);
    if (keep) detector.Keep();
    EXPECT_FALSE(detector.Next());
  }
}

TEST_F(ArmRel32Test, Arm64ModeTriesTheEncodingsInOrder) {
  PutLittleEndian(image_, 0x1000, 0x36000040, 4);  // TBZ, 2 words on.
  PutLittleEndian(image_, 0x1004, 0x54000040, 4);  // B.EQ, 2 words on.
  PutLittleEndian(image_, 0x1008, 0xB4000040, 4);  // CBZ, 2 words on.
  PutLittleEndian(image_, 0x100C, 0x94000002, 4);  // BL, 2 words on.
  PutLittleEndian(image_, 0x1010, 0xD503201F, 4);  // NOP.
  Arm64Rel32Detector detector(image_, map_);
  EXPECT_EQ(Detect(detector, 0x1001, 0x1014),
            (std::vector<ArmRel32Candidate>{{0x1004, 0x200C, kArm64Immd19},
                                            {0x1008, 0x2010, kArm64Immd19},
                                            {0x100C, 0x2014, kArm64Immd26}}));
  EXPECT_EQ(Detect(detector, 0x1000, 0x1004),
            (std::vector<ArmRel32Candidate>{{0x1000, 0x2008, kArm64Immd14}}));
  EXPECT_EQ(detector.candidate(), ArmRel32Candidate{});
}

TEST_F(ArmRel32Test, ScannerYieldsListedBranchesInsideItsBounds) {
  PutLittleEndian(image_, 0x100, 0xEB000000, 4);  // BL to RVA 0x1108.
  PutLittleEndian(image_, 0x104, 0xE1A00000, 4);  // No longer a branch.
  PutLittleEndian(image_, 0x108, 0xEAFFFFFE, 4);  // B to itself.
  PutLittleEndian(image_, 0x10C, 0xEA7FFFFF, 4);  // To an RVA past the map.
  const std::vector<uint32_t> locations = {0x100, 0x104, 0x108, 0x10C};
  const auto scan = [&](uint32_t lo, uint32_t hi) {
    ArmRel32Scanner<ArmA24> scanner(map_, image_, locations, lo, hi);
    return test_support::DrainScanner(scanner);
  };
  EXPECT_EQ(scan(0, 0x2000),
            (std::vector<Reference>{{0x100, 0x108}, {0x108, 0x108}}));
  EXPECT_EQ(scan(0x101, 0x2000), (std::vector<Reference>{{0x108, 0x108}}));
  EXPECT_TRUE(scan(0x100, 0x100).empty());
  EXPECT_EQ(scan(0x100, 0x108), (std::vector<Reference>{{0x100, 0x108}}));
}

TEST_F(ArmRel32Test, RewriterReaimsOrLogsTheRefusal) {
  PutLittleEndian(image_, 0x100, 0xEA000000, 4);  // B
  PutHalfwords(0x200, {0xD000});                  // B<c>.N
  PutHalfwords(0x300, {0xF000, 0xF800});          // BL
  kit::test_support::ScopedLogCapture errors;
  ArmRel32Rewriter<ArmA24>(image_, map_).Put({0x100, 0x200});
  ArmRel32Rewriter<ArmT24>(image_, map_).Put({0x300, 0x100});
  EXPECT_EQ(kit::LoadLittleEndian<uint32_t>(&image_[0x100]), 0xEA00003Eu);
  EXPECT_EQ(FetchCodeUnit(ArmCodeUnit::kHalfwordPair, &image_[0x300]),
            0xF7FFFEFEu);
  EXPECT_TRUE(errors.lines().empty());

  const Bytes before = image_;
  ArmRel32Rewriter<ArmA24>(image_, map_).Put({0x100, 0x202});
  ArmRel32Rewriter<ArmT8>(image_, map_).Put({0x200, 0x1200});
  EXPECT_EQ(image_, before);
  EXPECT_EQ(errors.lines(),
            (std::vector<std::string>{"Write error: 00000100: EA00003E <= "
                                      "00001202.",
                                      "Write error: 00000200: D000 <= "
                                      "00002200."}));
}

// Puts a target for the branch `code` of encoding E at offset 0xC of a view
// that ends one byte before the branch does.
template <typename E>
void ExpectTheCutBranchStaysAsItIs(uint32_t code) {
  SCOPED_TRACE(static_cast<int>(E::kType));
  Bytes image(0x10);
  StoreCodeUnit(E::kUnit, code, &image[0xC]);
  AddressMap map;
  ASSERT_EQ(map.Build({{0, 0x10, 0x1000, 0x10}}), AddressMapStatus::kSuccess);
  const Bytes before = image;
  const kit::MutableByteRange view(image.data(),
                                   0xC + CodeUnitSize(E::kUnit) - 1);
  kit::test_support::ScopedLogCapture errors;
  ArmRel32Rewriter<E>(view, map).Put({0xC, 0});
  EXPECT_EQ(image, before);
  EXPECT_TRUE(errors.lines().empty());
  const std::vector<uint32_t> locations = {0xC};
  ArmRel32Scanner<E> scanner(map, view, locations, 0, 0x10);
  EXPECT_TRUE(test_support::DrainScanner(scanner).empty());
  EXPECT_FALSE(CopyDisplacement<E>(view, 0xC, view, 0));
  EXPECT_FALSE(CopyDisplacement<E>(image, 0xC, view, 0xC));
}

// An equivalence may end inside a branch at the end of an element.
TEST(ArmRel32CutTest, BranchesCutByTheImageEndAreNeitherReadNorWritten) {
  ExpectTheCutBranchStaysAsItIs<ArmA24>(0xEB000000);
  ExpectTheCutBranchStaysAsItIs<ArmT8>(0xD000);
  ExpectTheCutBranchStaysAsItIs<ArmT11>(0xE000);
  ExpectTheCutBranchStaysAsItIs<ArmT20>(0xF0008000);
  ExpectTheCutBranchStaysAsItIs<ArmT24>(0xF000F800);
  ExpectTheCutBranchStaysAsItIs<Arm64Immd14>(0x36000000);
  ExpectTheCutBranchStaysAsItIs<Arm64Immd19>(0x54000000);
  ExpectTheCutBranchStaysAsItIs<Arm64Immd26>(0x94000000);
}

TEST_F(ArmRel32Test, CopyDisplacementKeepsTheDistanceNotTheTarget) {
  PutLittleEndian(image_, 0x100, 0xEB0003FE, 4);  // BL, displacement 0xFF8.
  PutLittleEndian(image_, 0x200, 0x1A000000, 4);  // BNE.
  ASSERT_TRUE(CopyDisplacement<ArmA24>(image_, 0x100, image_, 0x200));
  EXPECT_EQ(kit::LoadLittleEndian<uint32_t>(&image_[0x200]), 0x1A0003FEu);
  // Not a branch at the source, or one the destination cannot hold.
  EXPECT_FALSE(CopyDisplacement<ArmA24>(image_, 0x104, image_, 0x200));
  PutHalfwords(0x300, {0xF000, 0xF801});  // BL, displacement 2.
  PutHalfwords(0x304, {0xF000, 0xE800});  // BLX.
  EXPECT_FALSE(CopyDisplacement<ArmT24>(image_, 0x300, image_, 0x304));
}

// The only test that fails mixes: the report counter is the process's.
TEST_F(ArmRel32Test,
       MixerCombinesDisplacementAndInstructionAndReportsFailures) {
  Bytes instructions(0x10);
  PutLittleEndian(image_, 0x100, 0xEB0003FE, 4);    // BL, 0xFF8.
  PutLittleEndian(instructions, 0, 0x0A123456, 4);  // BEQ.
  ArmRel32Mixer<ArmA24> mixer(image_, instructions);
  const kit::ConstByteRange mixed = mixer.MixReferenceBytes(0x100, 0);
  ASSERT_EQ(mixed.size(), 4u);
  EXPECT_EQ(kit::LoadLittleEndian<uint32_t>(mixed.data()), 0x0A0003FEu);

  kit::test_support::ScopedLogCapture warnings(kit::LOG_WARNING);
  PutHalfwords(0x300, {0xF000, 0xF801});            // BL, displacement 2.
  PutLittleEndian(instructions, 4, 0xE800F000, 4);  // BLX, stored halfwords.
  ArmRel32Mixer<ArmT24> thumb_mixer(image_, instructions);
  const kit::ConstByteRange unchanged = thumb_mixer.MixReferenceBytes(0x300, 4);
  EXPECT_EQ(Bytes(unchanged.begin(), unchanged.end()),
            Bytes(instructions.begin() + 4, instructions.begin() + 8));
  ArmRel32Mixer<ArmT8> short_mixer(image_, instructions);
  for (int i = 0; i < 10; ++i) {
    const kit::ConstByteRange halfword =
        short_mixer.MixReferenceBytes(0x100, 8);
    EXPECT_EQ(halfword.size(), 2u);
  }
  std::vector<std::string> expected(
      9, "Reference byte mix failed with type = 1.\n");
  expected.insert(expected.begin(),
                  "Reference byte mix failed with type = 4.\n");
  expected.push_back("(Additional output suppressed)");
  EXPECT_EQ(warnings.lines(), expected);
}

}  // namespace
}  // namespace varnick
