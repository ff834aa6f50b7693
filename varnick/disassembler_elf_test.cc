#include "varnick/disassembler_elf.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"
#include "varnick/disassembler_factory.h"
#include "varnick/testing/elf_image_builder.h"
#include "varnick/testing/reference_lists.h"
#include "varnick/testing/testdata_file.h"

namespace varnick {
namespace {

using test_support::Bytes;
using test_support::ElfImageBuilder;
using test_support::PutLittleEndian;
using test_support::ScanKind;

TEST(ClassifySectionTest, BoundsAndRolesDecideTheClass) {
  constexpr uint32_t kProgbits = kElfSectionProgbits;
  constexpr uint32_t kNobits = kElfSectionNobits;
  const struct {
    const char* name;
    ElfSectionHeader section;
    uint8_t expected;
  } cases[] = {
      {"code", {kProgbits, 0x6, 0x1000, 0x100, 0x100, 0}, 15},
      {"last byte of the file", {kProgbits, 0, 0x1000, 0x3FF, 1, 0}, 15},
      {"ends at the address bound",
       {kProgbits, 0, 0x7FFEFF00, 0x100, 0x100, 0},
       15},
      {"starts at the address bound", {kProgbits, 0, 0x7FFF0000, 0, 1, 0}, 0},
      {"address past the bound", {kProgbits, 0, 0x7FFF0001, 0, 0, 0}, 0},
      {"64-bit address", {kProgbits, 0, 0x100001000, 0x100, 0x10, 0}, 0},
      {"size past the bound", {kProgbits, 0, 0x1000, 0, 0x7FFEF001, 0}, 0},
      {"past the file", {kProgbits, 0, 0x1000, 0x300, 0x101, 0}, 0},
      {"offset past the file", {kProgbits, 0, 0x1000, 0x401, 0, 0}, 0},
      {"empty", {kProgbits, 0, 0x1000, 0x100, 0, 0}, 1},
      {"no address", {kProgbits, 0, 0, 0x100, 0x100, 0}, 1},
      {".bss past the file", {kNobits, 0x3, 0x2000, 0x300, 0x10000, 0}, 3},
      {".bss offset past the address bound",
       {kNobits, 0x3, 0x2000, 0x7FFF0001, 0, 0},
       0},
      {".bss without offset", {kNobits, 0x3, 0x2000, 0, 0x100, 0}, 1},
      {".tbss", {kNobits, 0x403, 0x2000, 0x300, 0x100, 0}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClassifySection(c.section, 0x400), c.expected);
  }
}

template <typename Disassembler>
bool Parses(const Bytes& image) {
  Disassembler disassembler;
  return disassembler.ParseImage(image);
}

TEST(ElfDisassemblerTest, HeaderChecks) {
  const struct {
    const char* name;
    std::function<void(ElfImageBuilder&)> edit;
    std::function<void(Bytes&)> patch;
    bool ok;
    bool elf64 = false;
  } cases[] = {
      {"valid", [](ElfImageBuilder&) {}, nullptr, true},
      {"executable", [](ElfImageBuilder& b) { b.type = 2; }, nullptr, true},
      {"relocatable", [](ElfImageBuilder& b) { b.type = 1; }, nullptr, false},
      {"core", [](ElfImageBuilder& b) { b.type = 4; }, nullptr, false},
      {"big-endian", [](ElfImageBuilder& b) { b.data = 2; }, nullptr, false},
      {"ident version 0", [](ElfImageBuilder& b) { b.ident_version = 0; },
       nullptr, false},
      {"e_version 2", [](ElfImageBuilder& b) { b.version = 2; }, nullptr,
       false},
      {"64-byte section headers", [](ElfImageBuilder& b) { b.shentsize = 64; },
       nullptr, false},
      {"x86-64 machine", [](ElfImageBuilder& b) { b.machine = 62; }, nullptr,
       false},
      {"64-bit class", [](ElfImageBuilder& b) { b.elf_class = 2; }, nullptr,
       false},
      {"bad magic", [](ElfImageBuilder&) {}, [](Bytes& i) { i[3] = 'G'; },
       false},
      {"header cut", [](ElfImageBuilder&) {}, [](Bytes& i) { i.resize(51); },
       false},
      {"no section", [](ElfImageBuilder& b) { b.shnum = 0; }, nullptr, false},
      {"section table past the end",
       [](ElfImageBuilder& b) { b.shoff = 0x10000; }, nullptr, false},
      {"section table cut", [](ElfImageBuilder& b) { b.file_size -= 1; },
       nullptr, false},
      {"no segment", [](ElfImageBuilder& b) { b.segments.clear(); }, nullptr,
       true},
      {"empty program table past the end",
       [](ElfImageBuilder& b) {
         b.segments.clear();
         b.phoff = 0x10000;
       },
       nullptr, true},
      {"program table past the end",
       [](ElfImageBuilder& b) { b.phoff = 0x10000; }, nullptr, false},
      {"program table cut",
       [](ElfImageBuilder& b) { b.phoff = b.file_size - 31; }, nullptr, false},
      {"segment to the end",
       [](ElfImageBuilder& b) { b.segments[0].filesz = b.file_size; }, nullptr,
       true},
      {"segment past the end",
       [](ElfImageBuilder& b) { b.segments[0].filesz = b.file_size + 1; },
       nullptr, false},
      {"segment sum past 32 bits",
       [](ElfImageBuilder& b) {
         b.segments[0] = {0x10, 0xFFFFFFF0};
       },
       nullptr, false},
      {"string table index at the count",
       [](ElfImageBuilder& b) { b.shstrndx = 6; }, nullptr, false},
      {"string table not terminated", [](ElfImageBuilder&) {},
       [](Bytes& i) { i[0x28F] = 'x'; }, false},
      {"empty string table not examined",
       [](ElfImageBuilder& b) { b.sections[5].size = 0; },
       [](Bytes& i) { i[0x28F] = 'x'; }, true},
      {"string table past the end",
       [](ElfImageBuilder& b) { b.sections[5].offset = b.file_size - 8; },
       nullptr, false},
      {"section at the address bound",
       [](ElfImageBuilder& b) { b.sections[2].addr = 0x7FFF0000; }, nullptr,
       false},
      {"section one byte past the address bound",
       [](ElfImageBuilder& b) { b.sections[2].addr = 0x7FFEFFC1; }, nullptr,
       false},
      {"section ends at the address bound",
       [](ElfImageBuilder& b) { b.sections[2].addr = 0x7FFEFFC0; }, nullptr,
       true},
      {"section past the file",
       [](ElfImageBuilder& b) { b.sections[2].size = 0x1000; }, nullptr, false},
      {".bss far past the file",
       [](ElfImageBuilder& b) { b.sections[4].size = 0x100000; }, nullptr,
       true},
      {".bss offset past the address bound",
       [](ElfImageBuilder& b) { b.sections[4].offset = 0x7FFF0001; }, nullptr,
       false},
      {"sections claim one address",
       [](ElfImageBuilder& b) { b.sections[2].addr = 0x1100; }, nullptr, false},
      // The same layout as an x86-64 image.
      {"x86-64 image", [](ElfImageBuilder&) {}, nullptr, true, /*elf64=*/true},
      {"40-byte section headers", [](ElfImageBuilder& b) { b.shentsize = 40; },
       nullptr, false, /*elf64=*/true},
      {"x86 machine", [](ElfImageBuilder& b) { b.machine = 3; }, nullptr, false,
       /*elf64=*/true},
      {"segment offset at 2^32",
       [](ElfImageBuilder& b) {
         b.segments[0] = {uint64_t{1} << 32, 0};
       },
       nullptr, false, /*elf64=*/true},
      {"segment size of 2^64 - 1",
       [](ElfImageBuilder& b) {
         b.segments[0] = {0x10, ~uint64_t{0}};
       },
       nullptr, false, /*elf64=*/true},
      {"section table offset of 2^64 - 1",
       [](ElfImageBuilder& b) { b.shoff = ~uint64_t{0}; }, nullptr, false,
       /*elf64=*/true},
      {"program table offset of 2^64 - 8",
       [](ElfImageBuilder& b) { b.phoff = ~uint64_t{0} - 7; }, nullptr, false,
       /*elf64=*/true},
      {"section address past 32 bits",
       [](ElfImageBuilder& b) { b.sections[2].addr = uint64_t{1} << 32; },
       nullptr, false, /*elf64=*/true},
      {"section size wrapping the offset",
       [](ElfImageBuilder& b) { b.sections[5].size = ~uint64_t{0} - 0x27F; },
       nullptr, false, /*elf64=*/true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ElfImageBuilder builder =
        c.elf64 ? ElfImageBuilder::X64() : ElfImageBuilder::X86();
    c.edit(builder);
    Bytes image = builder.Build();
    if (c.patch) c.patch(image);
    EXPECT_EQ(c.elf64 ? Parses<ElfX64Disassembler>(image)
                      : Parses<ElfX86Disassembler>(image),
              c.ok);
  }
}

TEST(ElfDisassemblerTest, TheMachineMustMatchTheType) {
  const Bytes x86 = ElfImageBuilder::X86().Build();
  const Bytes x64 = ElfImageBuilder::X64().Build();
  EXPECT_TRUE(MakeDisassembler(x86, ExecutableType::kElfX86));
  EXPECT_FALSE(MakeDisassembler(x86, ExecutableType::kElfX64));
  EXPECT_FALSE(MakeDisassembler(x64, ExecutableType::kElfX86));
  std::unique_ptr<Disassembler> disassembler =
      MakeDisassembler(x64, ExecutableType::kElfX64);
  ASSERT_TRUE(disassembler);
  EXPECT_EQ(disassembler->GetExecutableType(), ExecutableType::kElfX64);
  EXPECT_EQ(disassembler->GetExecutableTypeName(), "ELF x64");
  EXPECT_EQ(ElfX86Disassembler().GetExecutableTypeName(), "ELF x86");
}

TEST(ElfDisassemblerTest, ImagesOf4GiBAndMoreAreRejected) {
  // Only the size is looked at before the rejection, so the view may claim
  // more bytes than the buffer holds.
  const Bytes image = ElfImageBuilder::X86().Build();
  ElfX86Disassembler disassembler;
  EXPECT_FALSE(disassembler.ParseImage(
      kit::ConstByteRange(image.data(), uint64_t{1} << 32)));
}

TEST(ElfDisassemblerTest, ImageIsCutToTheHighestAllocatedPart) {
  const struct {
    const char* name;
    std::function<void(ElfImageBuilder&)> edit;
    uint64_t size;
  } cases[] = {
      {"the section table", [](ElfImageBuilder&) {}, 0x3F0},
      {"trailing bytes", [](ElfImageBuilder& b) { b.file_size += 0x100; },
       0x3F0},
      {"a segment",
       [](ElfImageBuilder& b) {
         b.file_size += 0x100;
         b.segments.push_back({0x300, 0x180});
       },
       0x480},
      {"a section after the table",
       [](ElfImageBuilder& b) {
         b.file_size += 0x110;
         b.sections[1].offset = 0x400;
         b.sections[4].size = 0x100;  // .bss stays clear of it in the file.
       },
       0x500},
      {"an unallocated section after the table",
       [](ElfImageBuilder& b) {
         b.file_size += 0x100;
         b.sections[5].offset = 0x400;
         b.sections[5].size = 0x80;
       },
       0x3F0},
      {"a program table after the section table",
       [](ElfImageBuilder& b) {
         b.file_size += 0x100;
         b.phoff = 0x400;
       },
       0x420},
      {"an empty program table past the end",
       [](ElfImageBuilder& b) {
         b.file_size += 0x100;
         b.segments.clear();
         b.phoff = 0x10000;
       },
       0x4F0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ElfImageBuilder builder = ElfImageBuilder::X86();
    c.edit(builder);
    const Bytes image = builder.Build();
    std::unique_ptr<Disassembler> disassembler =
        MakeDisassembler(image, ExecutableType::kElfX86);
    ASSERT_TRUE(disassembler);
    EXPECT_EQ(disassembler->size(), c.size);
  }
}

// Widths, type tags and pool tags are part of the patch format.
TEST(ElfDisassemblerTest, KindsOfBothMachines) {
  using Kinds = std::vector<std::array<uint32_t, 3>>;
  EXPECT_EQ(test_support::KindShapes(ElfX86Disassembler()),
            (Kinds{{4, 0, 0}, {4, 1, 1}, {4, 2, 2}}));
  EXPECT_EQ(test_support::KindShapes(ElfX64Disassembler()),
            (Kinds{{8, 0, 0}, {8, 1, 1}, {4, 2, 2}}));
}

// The builder's image with two relocated words in .data and three branches in
// .text: one inside the section, one into .data, one to no section.
Bytes X86ImageWithReferences(
    const ElfImageBuilder& builder = ElfImageBuilder::X86()) {
  Bytes image = builder.Build();
  PutLittleEndian(image, 0x240, 0x1200, 4);  // R_386_RELATIVE at RVA 0x1200.
  image[0x244] = 8;
  PutLittleEndian(image, 0x248, 0x1204, 4);
  image[0x24C] = 8;
  PutLittleEndian(image, 0x200, 0x1110, 4);  // .text + 0x10.
  PutLittleEndian(image, 0x204, 0x1290, 4);  // .bss + 0x10.
  image[0x100] = 0xE8;
  PutLittleEndian(image, 0x101, 0x1150 - 0x1105, 4);
  image[0x120] = 0xE8;
  PutLittleEndian(image, 0x121, 0x1200 - 0x1125, 4);
  image[0x130] = 0xE9;
  PutLittleEndian(image, 0x131, 0x5000 - 0x1135, 4);
  return image;
}

TEST(ElfDisassemblerTest, FindsTheThreeKindsOfReferences) {
  const Bytes image = X86ImageWithReferences();
  ElfX86Disassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  EXPECT_EQ(ScanKind(disassembler, 0),
            (std::vector<Reference>{{0x240, 0x200}, {0x248, 0x204}}));
  // .bss maps its RVAs to file offsets as if it had bytes there.
  EXPECT_EQ(ScanKind(disassembler, 1),
            (std::vector<Reference>{{0x200, 0x110}, {0x204, 0x290}}));
  EXPECT_EQ(ScanKind(disassembler, 2),
            (std::vector<Reference>{{0x101, 0x150}}));
  // Scanners keep to their bounds.
  EXPECT_EQ(
      test_support::ScanReferences(
          disassembler, disassembler.ListReferenceKinds()[1], 0x201, 0x205),
      (std::vector<Reference>{{0x204, 0x290}}));

  Bytes copy = image;
  const std::vector<ReferenceKind> kinds = disassembler.ListReferenceKinds();
  disassembler.MakeRewriter(kinds[0], copy)->Put({0x240, 0x204});
  disassembler.MakeRewriter(kinds[1], copy)->Put({0x200, 0x120});
  disassembler.MakeRewriter(kinds[2], copy)->Put({0x101, 0x160});
  EXPECT_EQ(kit::LoadLittleEndian<uint32_t>(&copy[0x240]), 0x1204u);
  EXPECT_EQ(kit::LoadLittleEndian<uint32_t>(&copy[0x200]), 0x1120u);
  EXPECT_EQ(kit::LoadLittleEndian<uint32_t>(&copy[0x101]), 0x1160u - 0x1105u);
}

TEST(ElfDisassemblerTest, RelocationSectionsAreChosenByTypeEntrySizeAndPlace) {
  const struct {
    const char* name;
    std::function<void(ElfImageBuilder&)> edit;
    std::vector<Reference> relocations;
  } cases[] = {
      {"REL with 8-byte entries",
       [](ElfImageBuilder&) {},
       {{0x240, 0x200}, {0x248, 0x204}}},
      {"RELA with 16-byte entries",
       [](ElfImageBuilder& b) {
         b.sections[3] = {4, 2, 0x1240, 0x240, 0x10, 16};
       },
       {}},
      {"REL with 12-byte entries",
       [](ElfImageBuilder& b) { b.sections[3].entsize = 12; },
       {}},
      {"a smaller one at the same offset",
       [](ElfImageBuilder& b) {
         b.sections[5] = {9, 2, 0x1240, 0x240, 8, 8};
         b.shstrndx = 0;
       },
       {{0x240, 0x200}}},
      {"an empty one before it",
       [](ElfImageBuilder& b) {
         b.sections[5] = {9, 2, 0x1238, 0x238, 0, 8};
         b.shstrndx = 0;
       },
       {{0x240, 0x200}, {0x248, 0x204}}},
      {"one without address",
       [](ElfImageBuilder& b) { b.sections[3].addr = 0; },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ElfImageBuilder builder = ElfImageBuilder::X86();
    c.edit(builder);
    const Bytes image = X86ImageWithReferences(builder);
    ElfX86Disassembler disassembler;
    ASSERT_TRUE(disassembler.ParseImage(image));
    EXPECT_EQ(ScanKind(disassembler, 0), c.relocations);
    // Without relocations there are no abs32 locations to find.
    EXPECT_EQ(ScanKind(disassembler, 1).size(), c.relocations.size());
  }
}

TEST(ElfDisassemblerTest, OnlyRipRelativeOperandsMayLeaveTheirSection) {
  Bytes image = ElfImageBuilder::X64().Build();
  // LEA rax, [RIP + to RVA 0x1208], ending at RVA 0x1107.
  image[0x100] = 0x48;
  image[0x101] = 0x8D;
  image[0x102] = 0x05;
  PutLittleEndian(image, 0x103, 0x1208 - 0x1107, 4);
  image[0x107] = 0xE9;  // JMP to RVA 0x1200.
  PutLittleEndian(image, 0x108, 0x1200 - 0x110C, 4);
  image[0x10C] = 0xE9;  // JMP to RVA 0x1110.
  PutLittleEndian(image, 0x10D, 0x1110 - 0x1111, 4);
  ElfX64Disassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  EXPECT_EQ(ScanKind(disassembler, 2),
            (std::vector<Reference>{{0x103, 0x208}, {0x10D, 0x110}}));
}

TEST(ElfDisassemblerTest, Rel32IsNotSoughtInsideAbs32Bodies) {
  ElfImageBuilder builder = ElfImageBuilder::X86();
  builder.sections[1].size = 0x140;  // .text takes in .data.
  builder.sections[2].addr = builder.sections[2].offset = 0;
  Bytes image = builder.Build();
  PutLittleEndian(image, 0x240, 0x1200, 4);
  image[0x244] = 8;
  image[0x1FF] = 0xE8;  // Its displacement would start in the address body.
  PutLittleEndian(image, 0x200, 0x1110, 4);
  image[0x204] = 0xE8;
  PutLittleEndian(image, 0x205, 0x1100 - 0x1209, 4);
  ElfX86Disassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  EXPECT_EQ(ScanKind(disassembler, 1),
            (std::vector<Reference>{{0x200, 0x110}}));
  EXPECT_EQ(ScanKind(disassembler, 2),
            (std::vector<Reference>{{0x205, 0x100}}));
}

TEST(ElfDisassemblerTest, AnAbs32BodyIsNoCallEvenWhenItReadsAsOne) {
  ElfImageBuilder builder = ElfImageBuilder::X86();
  builder.sections[1].size = 0x140;  // .text takes in .data.
  builder.sections[2].addr = builder.sections[2].offset = 0;
  Bytes image = builder.Build();
  PutLittleEndian(image, 0x240, 0x1200, 4);
  image[0x244] = 8;
  // The address 0x11E8 opens with an E8 byte; read as a CALL it would reach
  // RVA 0x1216, inside .text.
  PutLittleEndian(image, 0x200, 0x11E8, 4);
  ElfX86Disassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  EXPECT_EQ(ScanKind(disassembler, 1),
            (std::vector<Reference>{{0x200, 0x1E8}}));
  EXPECT_TRUE(ScanKind(disassembler, 2).empty());

  // Without the relocation the same bytes are a call.
  image[0x244] = 0;
  ElfX86Disassembler unrelocated;
  ASSERT_TRUE(unrelocated.ParseImage(image));
  EXPECT_EQ(ScanKind(unrelocated, 2), (std::vector<Reference>{{0x201, 0x216}}));
}

TEST(ElfDisassemblerTest, WarnsAboutDroppedAbs32) {
  ElfImageBuilder builder = ElfImageBuilder::X86();
  builder.sections[4].size = 0x100000;  // .bss holds RVA 0x10000.
  Bytes image = X86ImageWithReferences(builder);
  PutLittleEndian(image, 0x204, 0x500000, 4);  // No section holds it.
  kit::test_support::ScopedLogCapture warnings(kit::LOG_WARNING);
  ElfX86Disassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  // Relocations at RVAs 0x1200 and 0x1202, overlapping; the second address
  // reads as 0x10000.
  PutLittleEndian(image, 0x204, 1, 4);
  PutLittleEndian(image, 0x248, 0x1202, 4);
  ElfX86Disassembler overlapping;
  ASSERT_TRUE(overlapping.ParseImage(image));
  EXPECT_EQ(warnings.lines(),
            (std::vector<std::string>{
                "Removed 1 untranslatable abs32 references.",
                "Removed 1 abs32 references with overlapping bodies."}));
  EXPECT_EQ(ScanKind(overlapping, 1), (std::vector<Reference>{{0x200, 0x110}}));
}

// testdata/elf/app_v1_* are testdata/pe/app_v1.c built by
// testdata/elf/build.sh. The expected references come from the cross
// binutils' section tables, relocation listings, section contents and
// disassembly.
TEST(ElfDisassemblerFixtureTest, RelocationsMatchTheReadelfListing) {
  // Each image has eight relative relocations, for the words of its
  // .data.rel.ro: the four operations, then the four names.
  const struct {
    const char* fixture;
    ExecutableType type;
    uint32_t relocations;  // File offset of .rel(a).dyn.
    uint32_t entry_size;
    uint32_t words;  // File offset of .data.rel.ro.
    uint32_t word_size;
    std::vector<uint32_t> targets;
  } cases[] = {
      {"elf/app_v1_x64",
       ExecutableType::kElfX64,
       0x160,
       24,
       0x300,
       8,
       {0x220, 0x22B, 0x236, 0x242, 0x2E4, 0x2E8, 0x2EE, 0x2F5}},
      {"elf/app_v1_x86",
       ExecutableType::kElfX86,
       0xE0,
       8,
       0x300,
       4,
       {0x120, 0x139, 0x151, 0x16A, 0x234, 0x238, 0x23E, 0x245}},
      // .data.rel.ro at address 0x404; every other section at its offset.
      {"elf/app_v1_arm",
       ExecutableType::kElfArm,
       0x15C,
       8,
       0x304,
       4,
       {0x19C, 0x1B8, 0x1D8, 0x1F0, 0x2E8, 0x2EC, 0x2F4, 0x2FC}},
      // Thumb functions: their addresses have bit 0 set.
      {"elf/app_v1_thumb",
       ExecutableType::kElfArm,
       0x15C,
       8,
       0x300,
       4,
       {0x19D, 0x1AD, 0x1C1, 0x1D1, 0x270, 0x274, 0x27C, 0x284}},
      {"elf/app_v1_arm64",
       ExecutableType::kElfArm64,
       0x1C8,
       24,
       0x500,
       8,
       {0x288, 0x29C, 0x2B8, 0x2C8, 0x3C8, 0x3D0, 0x3D8, 0x3E0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const Bytes image = test_support::ReadTestData(c.fixture);
    std::unique_ptr<Disassembler> disassembler =
        MakeDisassembler(image, c.type);
    ASSERT_TRUE(disassembler);
    EXPECT_EQ(disassembler->size(), image.size());
    std::vector<Reference> relocations;
    std::vector<Reference> words;
    for (uint32_t i = 0; i < 8; ++i) {
      relocations.push_back(
          {c.relocations + c.entry_size * i, c.words + c.word_size * i});
      words.push_back({c.words + c.word_size * i, c.targets[i]});
    }
    EXPECT_EQ(ScanKind(*disassembler, 0), relocations);
    EXPECT_EQ(ScanKind(*disassembler, 1), words);
  }
}

TEST(ElfDisassemblerFixtureTest, Rel32MatchesTheObjdumpListing) {
  const struct {
    const char* fixture;
    ExecutableType type;
    std::vector<Reference> rel32;
  } cases[] = {
      // MOV from .bss at 0x220, LEA of the tables at 0x25E and 0x270, CALLs
      // at 0x2AE, 0x2B7, 0x2CC and 0x2D8; the other RIP-relative forms (ADD,
      // SUB) are not branches or loads the detector knows.
      {"elf/app_v1_x64",
       ExecutableType::kElfX64,
       {{0x222, 0x440},
        {0x261, 0x300},
        {0x273, 0x320},
        {0x2AF, 0x24D},
        {0x2B8, 0x26D},
        {0x2CD, 0x220},
        {0x2D9, 0x22B}}},
      // Every CALL rel32; the calls through the operation table and the short
      // branches have no 32-bit displacement. The two program-counter thunks
      // sit at 0x22C and 0x230.
      {"elf/app_v1_x86",
       ExecutableType::kElfX86,
       {{0x121, 0x22C},
        {0x13A, 0x22C},
        {0x152, 0x230},
        {0x16B, 0x230},
        {0x186, 0x230},
        {0x1AD, 0x230},
        {0x1F2, 0x182},
        {0x1FC, 0x1AC},
        {0x214, 0x120},
        {0x21F, 0x139}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const Bytes image = test_support::ReadTestData(c.fixture);
    std::unique_ptr<Disassembler> disassembler =
        MakeDisassembler(image, c.type);
    ASSERT_TRUE(disassembler);
    EXPECT_EQ(ScanKind(*disassembler, 2), c.rel32);
  }
}

}  // namespace
}  // namespace varnick
