#include "varnick/disassembler_elf_arm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"
#include "varnick/disassembler_factory.h"
#include "varnick/testing/element_correction.h"
#include "varnick/testing/elf_image_builder.h"
#include "varnick/testing/reference_lists.h"
#include "varnick/testing/testdata_file.h"

namespace varnick {
namespace {

using test_support::Bytes;
using test_support::ElfImageBuilder;
using test_support::PutLittleEndian;
using test_support::ScanKind;
using Kinds = std::vector<std::array<uint32_t, 3>>;

constexpr uint16_t kArmMachine = 40;
constexpr uint16_t kArm64Machine = 183;

ElfImageBuilder ArmBuilder() {
  ElfImageBuilder builder = ElfImageBuilder::X86();
  builder.machine = kArmMachine;
  return builder;
}

// Widths, type tags and pool tags are part of the patch format; only the
// branch kinds offer a mixer.
TEST(ElfArmDisassemblerTest, KindsOfBothMachines) {
  EXPECT_EQ(test_support::KindShapes(ElfArmDisassembler()), (Kinds{{4, 0, 0},
                                                                   {4, 1, 1},
                                                                   {4, 2, 2},
                                                                   {2, 3, 2},
                                                                   {2, 4, 2},
                                                                   {4, 5, 2},
                                                                   {4, 6, 2}}));
  EXPECT_EQ(test_support::KindShapes(ElfArm64Disassembler()),
            (Kinds{{8, 0, 0}, {8, 1, 1}, {4, 2, 2}, {4, 3, 2}, {4, 4, 2}}));
  for (const std::vector<ReferenceKind>& kinds :
       {ElfArmDisassembler().ListReferenceKinds(),
        ElfArm64Disassembler().ListReferenceKinds()}) {
    for (const ReferenceKind& kind : kinds)
      EXPECT_EQ(kind.make_mixer != nullptr, kind.pool_tag == 2);
  }
}

TEST(ElfArmDisassemblerTest, TheMachineMustMatchTheType) {
  const Bytes arm = ArmBuilder().Build();
  ElfImageBuilder arm64_builder = ElfImageBuilder::X64();
  arm64_builder.machine = kArm64Machine;
  const Bytes arm64 = arm64_builder.Build();
  const struct {
    const Bytes& image;
    ExecutableType type;
    const char* name;  // Null when the image is rejected.
  } cases[] = {
      {arm, ExecutableType::kElfArm, "ELF ARM"},
      {arm64, ExecutableType::kElfArm64, "ELF ARM64"},
      {arm, ExecutableType::kElfArm64, nullptr},
      {arm64, ExecutableType::kElfArm, nullptr},
      {arm, ExecutableType::kElfX86, nullptr},
      {ElfImageBuilder::X86().Build(), ExecutableType::kElfArm, nullptr},
      {ElfImageBuilder::X64().Build(), ExecutableType::kElfArm64, nullptr},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Disassembler> disassembler =
        MakeDisassembler(c.image, c.type);
    ASSERT_EQ(disassembler != nullptr, c.name != nullptr);
    if (disassembler) {
      EXPECT_EQ(disassembler->GetExecutableType(), c.type);
      EXPECT_EQ(disassembler->GetExecutableTypeName(), c.name);
    }
  }
}

TEST(ElfArmDisassemblerTest, DetectThumb2SectionCountsAlwaysConditions) {
  // .text at 0x100 with 10 words: `hits` of them have 0xE in the top nibble.
  const struct {
    const char* name;
    ElfSectionHeader section;
    int hits;
    bool thumb2;
    std::vector<std::string> lines;
  } cases[] = {
      {"40% of the words",
       {1, 6, 0x1100, 0x100, 40, 0},
       4,
       false,
       {"Section scan: 4 / 10 => 40.00%"}},
      {"30% of the words",
       {1, 6, 0x1100, 0x100, 40, 0},
       3,
       true,
       {"Section scan: 3 / 10 => 30.00%"}},
      {"all words",
       {1, 6, 0x1100, 0x100, 40, 0},
       10,
       false,
       {"Section scan: 10 / 10 => 100.00%"}},
      {"address 2 modulo 4", {1, 6, 0x8002, 0x100, 40, 0}, 10, true, {}},
      {"size 6", {1, 6, 0x1100, 0x100, 6, 0}, 10, true, {}},
      {"empty", {1, 6, 0x1100, 0x100, 0, 0}, 0, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes image = ArmBuilder().Build();
    for (int i = 0; i < 10; ++i) {
      PutLittleEndian(image, 0x100 + 4 * i,
                      i < c.hits ? 0xE1A00000 : 0xBF00BF00, 4);
    }
    ElfArmDisassembler disassembler;
    ASSERT_TRUE(disassembler.ParseImage(image));
    kit::test_support::ScopedLogCapture lines(kit::LOG_INFO);
    EXPECT_EQ(disassembler.DetectThumb2Section(c.section), c.thumb2);
    EXPECT_EQ(lines.lines(), c.lines);
  }
}

// .text (ARM) at 0x100, .rodata at 0x140, .text2 (Thumb2) at 0x180 and .data
// at 0x200, each at its file offset + 0x1000.
class ElfArmBranchTest : public ::testing::Test {
 protected:
  ElfArmBranchTest() {
    ElfImageBuilder builder = ArmBuilder();
    builder.sections[1].size = 0x40;
    builder.sections.push_back({1, 0x2, 0x1140, 0x140, 0x40, 0});
    builder.sections.push_back({1, 0x6, 0x1180, 0x180, 0x40, 0});
    builder.file_size = 0x300 + builder.sections.size() * 40;
    image_ = builder.Build();
    for (uint32_t at = 0x100; at < 0x140; at += 4)
      PutLittleEndian(image_, at, 0xE1A00000, 4);  // ARM NOP.
    for (uint32_t at = 0x180; at < 0x1C0; at += 2)
      PutLittleEndian(image_, at, 0xBF00, 2);  // Thumb NOP.
  }

  // Writes the branch `code` of E at `offset`, aimed at `target_rva`.
  template <typename E>
  void PutBranch(uint32_t offset, uint32_t code, uint32_t target_rva) {
    ASSERT_TRUE(E::PutTarget(offset + 0x1000, target_rva, &code));
    StoreCodeUnit(E::kUnit, code, &image_[offset]);
  }

  Bytes image_;
};

TEST_F(ElfArmBranchTest, BranchTargetsMustLieInACodeSection) {
  PutBranch<ArmA24>(0x100, 0xEB000000, 0x1180);  // BL into .text2.
  PutBranch<ArmA24>(0x104, 0xEA000000, 0x1140);  // B into .rodata.
  PutBranch<ArmA24>(0x108, 0xEA000000, 0x1200);  // B into .data.
  PutBranch<ArmA24>(0x10C, 0xEA000000, 0x1290);  // B into .bss.
  PutBranch<ArmA24>(0x110, 0xEA000000, 0x5000);  // B to no section.
  PutBranch<ArmA24>(0x114, 0xEA000000, 0x113C);  // B to .text's last word.
  PutBranch<ArmT24>(0x180, 0xF000F800, 0x1100);  // BL into .text.
  PutBranch<ArmT8>(0x184, 0xD000, 0x1186);       // BEQ.N to the next one.
  PutBranch<ArmT11>(0x186, 0xE000, 0x1140);      // B.N into .rodata.
  PutBranch<ArmT20>(0x188, 0xF0008000, 0x11BE);  // BNE.W to .text2's end.
  ElfArmDisassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image_));
  EXPECT_EQ(ScanKind(disassembler, 2),
            (std::vector<Reference>{{0x100, 0x180}, {0x114, 0x13C}}));
  EXPECT_EQ(ScanKind(disassembler, 3),
            (std::vector<Reference>{{0x184, 0x186}}));
  EXPECT_TRUE(ScanKind(disassembler, 4).empty());
  EXPECT_EQ(ScanKind(disassembler, 5),
            (std::vector<Reference>{{0x188, 0x1BE}}));
  EXPECT_EQ(ScanKind(disassembler, 6),
            (std::vector<Reference>{{0x180, 0x100}}));
}

TEST_F(ElfArmBranchTest, BranchesAreNotSoughtInsideAbs32Bodies) {
  // .bss grows to hold RVA 0xD0FE, an address whose low halfword reads as a
  // BEQ.N to itself in .text2, where a relocation names it.
  PutLittleEndian(image_, 0x300 + 4 * 40 + 20, 0xD000, 4);
  PutLittleEndian(image_, 0x190, 0xD0FE, 4);
  PutLittleEndian(image_, 0x240, 0x1190, 4);
  image_[0x244] = 23;  // R_ARM_RELATIVE
  ElfArmDisassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image_));
  EXPECT_EQ(ScanKind(disassembler, 0),
            (std::vector<Reference>{{0x240, 0x190}}));
  EXPECT_EQ(ScanKind(disassembler, 1),
            (std::vector<Reference>{{0x190, 0x280 + 0xD0FE - 0x1280}}));
  EXPECT_TRUE(ScanKind(disassembler, 3).empty());

  // Without the relocation the halfword is a branch.
  image_[0x244] = 0;
  ElfArmDisassembler unrelocated;
  ASSERT_TRUE(unrelocated.ParseImage(image_));
  EXPECT_EQ(ScanKind(unrelocated, 3), (std::vector<Reference>{{0x190, 0x190}}));
}

TEST(ElfArmDisassemblerTest, CodeSectionsAreFoundInFileOrderWhateverTheTable) {
  // The layout of ElfArmBranchTest with .text2 listed first and .text last.
  ElfImageBuilder builder = ArmBuilder();
  builder.sections[1] = {1, 0x6, 0x1180, 0x180, 0x40, 0};
  builder.sections.push_back({1, 0x2, 0x1140, 0x140, 0x40, 0});
  builder.sections.push_back({1, 0x6, 0x1100, 0x100, 0x40, 0});
  builder.file_size = 0x300 + builder.sections.size() * 40;
  Bytes image = builder.Build();
  for (uint32_t at = 0x100; at < 0x140; at += 4)
    PutLittleEndian(image, at, 0xE1A00000, 4);  // ARM NOP.
  for (uint32_t at = 0x180; at < 0x1C0; at += 2)
    PutLittleEndian(image, at, 0xBF00, 2);  // Thumb NOP.
  uint32_t code = 0xEB000000;               // BL into .text2.
  ASSERT_TRUE(ArmA24::PutTarget(0x1100, 0x1180, &code));
  StoreCodeUnit(ArmA24::kUnit, code, &image[0x100]);
  code = 0xF000F800;  // BL into .text.
  ASSERT_TRUE(ArmT24::PutTarget(0x1180, 0x1100, &code));
  StoreCodeUnit(ArmT24::kUnit, code, &image[0x180]);
  ElfArmDisassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  EXPECT_EQ(ScanKind(disassembler, 2),
            (std::vector<Reference>{{0x100, 0x180}}));
  EXPECT_EQ(ScanKind(disassembler, 6),
            (std::vector<Reference>{{0x180, 0x100}}));
}

TEST(ElfArm64DisassemblerTest, CodeSectionsAreNeverTestedForThumb2) {
  ElfImageBuilder builder = ElfImageBuilder::X64();
  builder.machine = kArm64Machine;
  Bytes image = builder.Build();
  PutLittleEndian(image, 0x100, 0x94000002, 4);  // BL, two words on.
  kit::test_support::ScopedLogCapture lines(kit::LOG_INFO);
  ElfArm64Disassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  EXPECT_TRUE(lines.lines().empty());
  EXPECT_EQ(ScanKind(disassembler, 4),
            (std::vector<Reference>{{0x100, 0x108}}));
}

// testdata/elf/branches_arm and branches_arm64 are branches_arm.s and
// branches_arm64.s built by testdata/elf/build.sh. The expected branch sites
// and targets are the cross objdump's disassembly, at file offsets (the
// address less 0x10000, or 0x400000 for AArch64).
TEST(ElfArmFixtureTest, EveryArmBranchFormMatchesTheObjdumpListing) {
  const Bytes image = test_support::ReadTestData("elf/branches_arm");
  kit::test_support::ScopedLogCapture lines(kit::LOG_INFO);
  std::unique_ptr<Disassembler> disassembler =
      MakeDisassembler(image, ExecutableType::kElfArm);
  ASSERT_TRUE(disassembler);
  // .text is ARM code, .thumb_code Thumb2 code.
  EXPECT_EQ(lines.lines(),
            (std::vector<std::string>{"Section scan: 4 / 8 => 50.00%",
                                      "Section scan: 2 / 11 => 18.18%"}));
  const struct {
    uint8_t kind;
    std::vector<Reference> references;
  } expected[] = {
      // B, BL, BLX to Thumb (H set), BEQ, BLNE back, BLX to Thumb.
      {2,
       {{0x54, 0x70},
        {0x58, 0x70},
        {0x5C, 0x9E},
        {0x60, 0x70},
        {0x64, 0x54},
        {0x68, 0x74}}},
      {3, {{0x74, 0x9E}, {0x8E, 0x74}}},  // BEQ.N, BCS.N back.
      {4, {{0x76, 0x9E}, {0x90, 0x74}}},  // B.N, B.N back.
      {5, {{0x78, 0x9E}, {0x92, 0x74}}},  // BNE.W, BCC.W back.
      // B.W, BL, BLX to ARM, BLX to ARM from 2 modulo 4, B.W back, BL back.
      {6,
       {{0x7C, 0x9E},
        {0x80, 0x9E},
        {0x84, 0x70},
        {0x8A, 0x54},
        {0x96, 0x74},
        {0x9A, 0x74}}},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(static_cast<int>(e.kind));
    EXPECT_EQ(ScanKind(*disassembler, e.kind), e.references);
  }
}

TEST(ElfArmFixtureTest, EveryArm64BranchFormMatchesTheObjdumpListing) {
  const Bytes image = test_support::ReadTestData("elf/branches_arm64");
  std::unique_ptr<Disassembler> disassembler =
      MakeDisassembler(image, ExecutableType::kElfArm64);
  ASSERT_TRUE(disassembler);
  // TBZ, TBNZ, TBNZ back.
  EXPECT_EQ(ScanKind(*disassembler, 2),
            (std::vector<Reference>{{0x78, 0xA8}, {0x7C, 0xA8}, {0x94, 0x78}}));
  // B.EQ, CBZ, CBNZ, B.NE back, CBZ back.
  EXPECT_EQ(ScanKind(*disassembler, 3), (std::vector<Reference>{{0x80, 0xA8},
                                                                {0x84, 0xA8},
                                                                {0x88, 0xA8},
                                                                {0x98, 0x78},
                                                                {0x9C, 0x78}}));
  // B, BL, BL back, B back.
  EXPECT_EQ(ScanKind(*disassembler, 4),
            (std::vector<Reference>{
                {0x8C, 0xA8}, {0x90, 0xA8}, {0xA0, 0x78}, {0xA4, 0x78}}));
}

// An image whose .text (0x40 bytes of `filler`, then `branch` of encoding E
// aimed at the start of .text) is followed by a mapped section of `tail`
// bytes that ends the file, so that the end of the image has an address.
template <typename E>
Bytes ImageEndingAfterABranch(bool arm64, uint32_t filler, uint32_t branch,
                              uint32_t tail) {
  ElfImageBuilder builder = arm64 ? ElfImageBuilder::X64() : ArmBuilder();
  if (arm64) builder.machine = kArm64Machine;
  const uint32_t text = builder.file_size + (arm64 ? 64 : 40);
  builder.sections[1] = {1, 0x6, text + 0x1000, text, 0x40, 0};
  builder.sections.push_back({1, 0x3, text + 0x1040, text + 0x40, tail, 0});
  builder.file_size = text + 0x40 + tail;
  Bytes image = builder.Build();
  const uint32_t filler_size = arm64 || filler > 0xFFFF ? 4 : 2;
  for (uint32_t at = text; at < text + 0x40; at += filler_size)
    PutLittleEndian(image, at, filler, filler_size);
  const uint32_t at = text + 0x40 - CodeUnitSize(E::kUnit);
  EXPECT_TRUE(E::PutTarget(at + 0x1000, text + 0x1000, &branch));
  StoreCodeUnit(E::kUnit, branch, &image[at]);
  return image;
}

// A patch whose last equivalence ends inside a branch at the end of the
// element, for each encoding: correction succeeds and writes nothing past the
// element, although there the rest of the branch would be re-aimed.
template <typename E>
void ExpectTheCutBranchIsLeftAlone(bool arm64, uint32_t filler,
                                   uint32_t branch) {
  SCOPED_TRACE(static_cast<int>(E::kType));
  const uint32_t unit = CodeUnitSize(E::kUnit);
  const uint32_t kept = unit / 2;
  // The element ends `kept` bytes after .text, so that the cut branch starts
  // at the aligned first address past .text.
  const Bytes old_image =
      ImageEndingAfterABranch<E>(arm64, filler, branch, kept);
  const uint32_t size = static_cast<uint32_t>(old_image.size());
  const ExecutableType type =
      arm64 ? ExecutableType::kElfArm64 : ExecutableType::kElfArm;
  std::unique_ptr<Disassembler> disassembler =
      MakeDisassembler(old_image, type);
  ASSERT_TRUE(disassembler);
  const uint32_t old_branch = size - kept - unit;
  Bytes buffer = old_image;
  buffer.resize(size + unit);
  std::copy(old_image.begin() + old_branch,
            old_image.begin() + old_branch + unit,
            buffer.begin() + size - kept);
  const Bytes before = buffer;

  test_support::ElementSpec spec;
  spec.AddEquivalence(0, 0, size - kept);
  spec.AddEquivalence(old_branch, size - kept, kept);
  for (const ReferenceKind& kind : disassembler->ListReferenceKinds()) {
    const size_t count =
        test_support::ScanReferences(*disassembler, kind, 0, size - kept)
            .size() +
        test_support::ScanReferences(*disassembler, kind, old_branch,
                                     old_branch + kept)
            .size();
    for (size_t i = 0; i < count; ++i) spec.AddReferenceDelta(0);
  }
  EXPECT_TRUE(test_support::CorrectElement(
      type, old_image, spec, kit::MutableByteRange(buffer.data(), size)));
  EXPECT_EQ(buffer, before);
}

TEST(ElfArmCorrectionTest, BranchCutByTheElementEndIsLeftAlone) {
  constexpr uint32_t kArmNop = 0xE1A00000;
  constexpr uint32_t kThumbNop = 0xBF00;
  constexpr uint32_t kArm64Nop = 0xD503201F;
  ExpectTheCutBranchIsLeftAlone<ArmA24>(false, kArmNop, 0xEB000000);
  ExpectTheCutBranchIsLeftAlone<ArmT8>(false, kThumbNop, 0xD000);
  ExpectTheCutBranchIsLeftAlone<ArmT11>(false, kThumbNop, 0xE000);
  ExpectTheCutBranchIsLeftAlone<ArmT20>(false, kThumbNop, 0xF0008000);
  ExpectTheCutBranchIsLeftAlone<ArmT24>(false, kThumbNop, 0xF000F800);
  ExpectTheCutBranchIsLeftAlone<Arm64Immd14>(true, kArm64Nop, 0x36000000);
  ExpectTheCutBranchIsLeftAlone<Arm64Immd19>(true, kArm64Nop, 0x54000000);
  ExpectTheCutBranchIsLeftAlone<Arm64Immd26>(true, kArm64Nop, 0x94000000);
}

}  // namespace
}  // namespace varnick
