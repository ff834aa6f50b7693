#include "varnick/disassembler_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/logging.h"
#include "kit/testing/scoped_log_capture.h"
#include "varnick/disassembler_factory.h"
#include "varnick/patch_reader.h"
#include "varnick/reference_correction.h"
#include "varnick/testing/element_correction.h"
#include "varnick/testing/patch_builder.h"
#include "varnick/testing/reference_lists.h"
#include "varnick/testing/testdata_file.h"

namespace varnick {
namespace {

using Bytes = std::vector<uint8_t>;
using test_support::ScanKind;

void Put16(Bytes& image, size_t at, uint16_t value) {
  for (int i = 0; i < 2; ++i)
    image[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
void Put32(Bytes& image, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    image[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
void Put64(Bytes& image, size_t at, uint64_t value) {
  for (int i = 0; i < 8; ++i)
    image[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

constexpr uint32_t kLfanew = 0x40;
constexpr uint32_t kCoff = kLfanew + 4;
constexpr uint32_t kOptional = kCoff + 20;
constexpr uint32_t kCode = 0x60000020;
constexpr uint32_t kData = 0xC0000040;

struct SectionSpec {
  uint32_t virtual_size;
  uint32_t virtual_address;
  uint32_t size_of_raw_data;
  uint32_t pointer_to_raw_data;
  uint32_t characteristics;
};

// A small PE image: headers, then the sections' raw data at the offsets they
// name. Tests change the fields before Build.
struct PeBuilder {
  bool x64 = false;
  uint16_t magic = 0x10B;
  uint16_t size_of_optional_header = 224;
  uint32_t number_of_rva_and_sizes = 16;
  uint32_t size_of_image = 0x4000;
  uint64_t image_base = 0x400000;
  uint32_t reloc_rva = 0x3000;
  uint32_t reloc_size = 0x18;
  uint32_t lfanew = kLfanew;
  std::vector<SectionSpec> sections = {{0x100, 0x1000, 0x100, 0x200, kCode},
                                       {0x100, 0x2000, 0x100, 0x300, kData},
                                       {0x18, 0x3000, 0x100, 0x400, kData}};
  size_t file_size = 0x500;

  static PeBuilder X64() {
    PeBuilder builder;
    builder.x64 = true;
    builder.magic = 0x20B;
    builder.size_of_optional_header = 240;
    builder.image_base = 0x140000000;
    return builder;
  }

  uint32_t optional_size() const { return x64 ? 240 : 224; }
  uint32_t table() const { return kOptional + optional_size(); }

  Bytes Build() const {
    Bytes image(file_size);
    image[0] = 'M';
    image[1] = 'Z';
    Put32(image, 0x3C, lfanew);
    image[kLfanew] = 'P';
    image[kLfanew + 1] = 'E';
    Put16(image, kCoff + 2, static_cast<uint16_t>(sections.size()));
    Put16(image, kCoff + 16, size_of_optional_header);
    Put16(image, kOptional, magic);
    if (x64) {
      Put64(image, kOptional + 24, image_base);
    } else {
      Put32(image, kOptional + 28, static_cast<uint32_t>(image_base));
    }
    Put32(image, kOptional + 56, size_of_image);
    Put32(image, kOptional + (x64 ? 108 : 92), number_of_rva_and_sizes);
    Put32(image, kOptional + (x64 ? 152 : 136), reloc_rva);
    Put32(image, kOptional + (x64 ? 156 : 140), reloc_size);
    for (size_t i = 0; i < sections.size(); ++i) {
      const size_t at = table() + 40 * i;
      Put32(image, at + 8, sections[i].virtual_size);
      Put32(image, at + 12, sections[i].virtual_address);
      Put32(image, at + 16, sections[i].size_of_raw_data);
      Put32(image, at + 20, sections[i].pointer_to_raw_data);
      Put32(image, at + 36, sections[i].characteristics);
    }
    return image;
  }
};

template <typename Disassembler>
bool ParsesAsPe(const Bytes& image) {
  Disassembler disassembler;
  return disassembler.ParseImage(image);
}

TEST(LooksLikePeImageTest, ChecksDosHeaderAndSignature) {
  const struct {
    const char* name;
    std::function<void(Bytes&)> mutate;
    bool ok;
  } cases[] = {
      {"valid", [](Bytes&) {}, true},
      {"63 bytes", [](Bytes& b) { b.resize(63); }, false},
      {"no MZ", [](Bytes& b) { b[1] = 'X'; }, false},
      {"e_lfanew 60", [](Bytes& b) { Put32(b, 0x3C, 60); }, false},
      {"e_lfanew 100", [](Bytes& b) { Put32(b, 0x3C, 100); }, false},
      {"e_lfanew past the end", [](Bytes& b) { Put32(b, 0x3C, 0x1000); },
       false},
      {"e_lfanew at the end", [](Bytes& b) { Put32(b, 0x3C, 0x500); }, false},
      {"signature cut", [](Bytes& b) { b.resize(kLfanew + 3); }, false},
      {"bad signature", [](Bytes& b) { b[kLfanew + 2] = 1; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes image = PeBuilder().Build();
    c.mutate(image);
    kit::ByteCursor cursor;
    EXPECT_EQ(LooksLikePeImage(image, &cursor), c.ok);
    if (c.ok) {
      EXPECT_EQ(cursor.Remaining(), image.size() - kLfanew - 4);
    }
  }
}

TEST(DisassemblerWin32Test, HeaderChecks) {
  const struct {
    const char* name;
    std::function<void(PeBuilder&)> mutate;
    bool ok;
  } cases[] = {
      {"valid", [](PeBuilder&) {}, true},
      {"optional header 232",
       [](PeBuilder& b) { b.size_of_optional_header = 232; }, false},
      {"5 directories",
       [](PeBuilder& b) {
         b.number_of_rva_and_sizes = 5;
         b.size_of_optional_header = 136;
       },
       false},
      {"10 directories",
       [](PeBuilder& b) {
         b.number_of_rva_and_sizes = 10;
         b.size_of_optional_header = 176;
       },
       true},
      {"magic of the other machine", [](PeBuilder& b) { b.magic = 0x20B; },
       false},
      {"image size too large",
       [](PeBuilder& b) { b.size_of_image = 0x7FFFFFFF; }, false},
      {"largest image size", [](PeBuilder& b) { b.size_of_image = 0x7FFFFFFE; },
       true},
      {"no section", [](PeBuilder& b) { b.sections.clear(); }, false},
      {"section at the image size",
       [](PeBuilder& b) {
         b.sections.push_back({0, 0x4000, 0, 0, kData});
       },
       false},
      {"section memory past the image size",
       [](PeBuilder& b) { b.sections[2].virtual_size = 0x1001; }, false},
      {"raw data past the file",
       [](PeBuilder& b) { b.sections[2].size_of_raw_data = 0x101; }, false},
      {"no executable and readable section",
       [](PeBuilder& b) { b.sections[0].characteristics = 0x20000020; }, false},
      {"sections claim the same RVA",
       [](PeBuilder& b) { b.sections[1].virtual_address = 0x1000; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PeBuilder builder;
    c.mutate(builder);
    EXPECT_EQ(ParsesAsPe<PeX86Disassembler>(builder.Build()), c.ok);
  }
  Bytes cut = PeBuilder().Build();
  cut.resize(0x150);  // Inside the section table.
  EXPECT_FALSE(ParsesAsPe<PeX86Disassembler>(cut));
  EXPECT_FALSE(ParsesAsPe<PeX64Disassembler>(PeBuilder().Build()));
  EXPECT_TRUE(ParsesAsPe<PeX64Disassembler>(PeBuilder::X64().Build()));
  PeBuilder wrong = PeBuilder::X64();
  wrong.magic = 0x10B;
  EXPECT_FALSE(ParsesAsPe<PeX64Disassembler>(wrong.Build()));
}

TEST(DisassemblerWin32Test, ImageIsCutAfterTheLastRawData) {
  PeBuilder builder;
  builder.file_size += 512;
  std::unique_ptr<Disassembler> disassembler =
      MakeDisassembler(builder.Build(), ExecutableType::kPeX86);
  ASSERT_TRUE(disassembler);
  EXPECT_EQ(disassembler->size(), 0x500u);
  EXPECT_EQ(disassembler->GetExecutableTypeName(), "Windows PE x86");
  const Bytes x64 = PeBuilder::X64().Build();
  std::unique_ptr<Disassembler> x64_disassembler =
      MakeDisassembler(x64, ExecutableType::kPeX64);
  ASSERT_TRUE(x64_disassembler);
  EXPECT_EQ(x64_disassembler->GetExecutableTypeName(), "Windows PE x64");
  EXPECT_FALSE(MakeDisassembler(x64, ExecutableType::kPeX86));
}

// .text at 0x200 (RVA 0x1000), .data at 0x300 (RVA 0x2000), relocations at
// 0x400 (RVA 0x3000).
Bytes X86ImageWithReferences(bool with_relocations) {
  PeBuilder builder;
  // With this base, the 4 bytes 2 after the first address form an address too.
  builder.image_base = 0x10000000;
  if (!with_relocations) builder.reloc_rva = builder.reloc_size = 0;
  Bytes image = builder.Build();
  image[0x200] = 0xE8;  // To RVA 0x1050.
  Put32(image, 0x201, 0x1050 - 0x1005);
  Put32(image, 0x210, 0x10001080);  // Address of RVA 0x1080.
  Put16(image, 0x214, 0x1000);      // 0x212 holds 0x10001000.
  image[0x220] = 0xE8;              // To RVA 0x5000: no section.
  Put32(image, 0x221, 0x5000 - 0x1025);
  image[0x230] = 0xE9;  // To RVA 0x2010: leaves the section.
  Put32(image, 0x231, 0x2010 - 0x1035);
  Put32(image, 0x300, 0x10002000);  // Address of RVA 0x2000.
  Put32(image, 0x304, 0x500000);    // Below the image base.
  // Block of page 0x1000: entries for 0x210 and 0x212 (overlapping). Block of
  // page 0x2000: 0x300, 0x304.
  Put32(image, 0x400, 0x1000);
  Put32(image, 0x404, 0xC);
  Put16(image, 0x408, 0x3010);
  Put16(image, 0x40A, 0x3012);
  Put32(image, 0x40C, 0x2000);
  Put32(image, 0x410, 0xC);
  Put16(image, 0x414, 0x3000);
  Put16(image, 0x416, 0x3004);
  return image;
}

// Widths, type tags and pool tags are part of the patch format.
TEST(DisassemblerWin32Test, KindsOfBothMachines) {
  using Kinds = std::vector<std::array<uint32_t, 3>>;
  EXPECT_EQ(test_support::KindShapes(PeX86Disassembler()),
            (Kinds{{2, 0, 0}, {4, 1, 1}, {4, 2, 2}}));
  EXPECT_EQ(test_support::KindShapes(PeX64Disassembler()),
            (Kinds{{2, 0, 0}, {8, 1, 1}, {4, 2, 2}}));
}

TEST(DisassemblerWin32Test, FindsTheThreeKindsOfReferences) {
  const Bytes image = X86ImageWithReferences(true);
  PeX86Disassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  EXPECT_EQ(
      ScanKind(disassembler, 0),
      (std::vector<Reference>{
          {0x408, 0x210}, {0x40A, 0x212}, {0x414, 0x300}, {0x416, 0x304}}));
  EXPECT_EQ(ScanKind(disassembler, 1),
            (std::vector<Reference>{{0x210, 0x280}, {0x300, 0x300}}));
  EXPECT_EQ(ScanKind(disassembler, 2),
            (std::vector<Reference>{{0x201, 0x250}}));
}

TEST(DisassemblerWin32Test, WithoutRelocationsOnlyRel32IsFound) {
  const Bytes image = X86ImageWithReferences(false);
  PeX86Disassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  EXPECT_TRUE(ScanKind(disassembler, 0).empty());
  EXPECT_TRUE(ScanKind(disassembler, 1).empty());
  EXPECT_EQ(ScanKind(disassembler, 2),
            (std::vector<Reference>{{0x201, 0x250}}));
  // The relocation rewriter writes nothing.
  Bytes copy = image;
  disassembler.MakeRewriter(disassembler.ListReferenceKinds()[0], copy)
      ->Put({0x408, 0x210});
  EXPECT_EQ(copy, image);
}

TEST(DisassemblerWin32Test, X64FindsRipRelativeOperandsOutsideTheSection) {
  PeBuilder builder = PeBuilder::X64();
  builder.reloc_rva = builder.reloc_size = 0;
  Bytes image = builder.Build();
  // LEA rax, [RIP + to RVA 0x2008], ending at RVA 0x1007.
  image[0x200] = 0x48;
  image[0x201] = 0x8D;
  image[0x202] = 0x05;
  Put32(image, 0x203, 0x2008 - 0x1007);
  image[0x207] = 0xE9;  // JMP to RVA 0x2000: a branch may not leave.
  Put32(image, 0x208, 0x2000 - 0x100C);
  PeX64Disassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  EXPECT_EQ(ScanKind(disassembler, 2),
            (std::vector<Reference>{{0x203, 0x308}}));

  // Re-aiming the LEA at RVA 0x2010 re-encodes the displacement.
  Bytes copy = image;
  disassembler.MakeRewriter(disassembler.ListReferenceKinds()[2], copy)
      ->Put({0x203, 0x310});
  EXPECT_EQ(kit::LoadLittleEndian<uint32_t>(&copy[0x203]), 0x2010u - 0x1007u);
}

TEST(DisassemblerWin32Test, Rel32ScanStopsAtTheMemorySize) {
  PeBuilder builder;
  builder.reloc_rva = builder.reloc_size = 0;
  builder.sections[0].virtual_size = 0x10;
  Bytes image = builder.Build();
  image[0x200] = 0xE8;  // To RVA 0x1005.
  image[0x20C] = 0xE8;  // To RVA 0x1001, but ends past the memory size.
  Put32(image, 0x20D, 0xFFFFFFF0);
  PeX86Disassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  EXPECT_EQ(ScanKind(disassembler, 2),
            (std::vector<Reference>{{0x201, 0x205}}));
}

// The rules below are checked on images built byte by byte, with the expected
// lists written out by hand: a rule that changed in the disassembler would
// change what any patch generator following the format expects, so no
// reference is taken from the code under test.

TEST(DisassemblerWin32RulesTest, NoBranchIsLookedForInsideAnAbsoluteAddress) {
  PeBuilder builder;
  // The address 0xE8001080 (RVA 0x1080) at 0x240 ends in an E8 byte, and the
  // four bytes after it would make a call to RVA 0x1010 of it.
  builder.image_base = 0xE8000000;
  builder.reloc_size = 0xC;
  Bytes image = builder.Build();
  image[0x200] = 0xE8;  // A call to RVA 0x1050.
  Put32(image, 0x201, 0x1050 - 0x1005);
  Put32(image, 0x240, 0xE8001080);
  Put32(image, 0x244, 0x1010 - 0x1048);
  Put32(image, 0x400, 0x1000);  // One block: the address at RVA 0x1040.
  Put32(image, 0x404, 0xC);
  Put16(image, 0x408, 0x3040);
  PeX86Disassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  EXPECT_EQ(ScanKind(disassembler, 1),
            (std::vector<Reference>{{0x240, 0x280}}));
  EXPECT_EQ(ScanKind(disassembler, 2),
            (std::vector<Reference>{{0x201, 0x250}}));
}

TEST(DisassemblerWin32RulesTest, X64CandidatesNeedAMappedTargetAndAreSkipped) {
  PeBuilder builder = PeBuilder::X64();
  builder.reloc_rva = builder.reloc_size = 0;
  Bytes image = builder.Build();
  // MOV eax, [RIP + 0x79E8]: RVA 0x89EE lies past every section, so the
  // operand is no reference and the scan goes on inside it, where its
  // displacement starts with a call to RVA 0x1080.
  const uint8_t unmapped[] = {0x8B, 0x05, 0xE8, 0x79, 0x00, 0x00, 0x00};
  std::copy(std::begin(unmapped), std::end(unmapped), image.begin() + 0x200);
  // A call to RVA 0x100D whose displacement starts with another call, to RVA
  // 0x1025: once the first is taken, the scan goes on after it.
  const uint8_t taken[] = {0xE8, 0xE8, 0xFF, 0xFF, 0xFF, 0xFF};
  std::copy(std::begin(taken), std::end(taken), image.begin() + 0x220);
  PeX64Disassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  EXPECT_EQ(ScanKind(disassembler, 2),
            (std::vector<Reference>{{0x203, 0x280}, {0x221, 0x20D}}));
}

TEST(DisassemblerWin32RulesTest, BranchesAreListedInFileOrder) {
  PeBuilder builder;
  builder.reloc_rva = builder.reloc_size = 0;
  // The first code section in the table lies after the second in the file.
  builder.sections = {{0x100, 0x1000, 0x100, 0x300, kCode},
                      {0x100, 0x2000, 0x100, 0x200, kCode},
                      {0x100, 0x3000, 0x100, 0x400, kData}};
  Bytes image = builder.Build();
  image[0x300] = 0xE8;  // RVA 0x1000: a call to RVA 0x1050.
  Put32(image, 0x301, 0x1050 - 0x1005);
  image[0x200] = 0xE8;  // RVA 0x2000: a call to RVA 0x2050.
  Put32(image, 0x201, 0x2050 - 0x2005);
  PeX86Disassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  EXPECT_EQ(ScanKind(disassembler, 2),
            (std::vector<Reference>{{0x201, 0x250}, {0x301, 0x350}}));
}

TEST(DisassemblerWin32RulesTest, AddressesAreSortedBeforeOverlapsAreDropped) {
  PeBuilder builder;
  builder.image_base = 0x10000000;
  Bytes image = builder.Build();
  // 0x10001020 at 0x2FE (the end of .text) and 0x10001000 at 0x300 (the
  // start of .data) share two bytes; the block of the higher page comes
  // first, so the later address is listed first.
  const uint8_t addresses[] = {0x20, 0x10, 0x00, 0x10, 0x00, 0x10};
  std::copy(std::begin(addresses), std::end(addresses), image.begin() + 0x2FE);
  Put32(image, 0x400, 0x2000);
  Put32(image, 0x404, 0xC);
  Put16(image, 0x408, 0x3000);
  Put32(image, 0x40C, 0x1000);
  Put32(image, 0x410, 0xC);
  Put16(image, 0x414, 0x30FE);
  PeX86Disassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  kit::test_support::ScopedLogCapture warnings(kit::LOG_WARNING);
  EXPECT_EQ(ScanKind(disassembler, 1),
            (std::vector<Reference>{{0x2FE, 0x220}}));
  EXPECT_EQ(warnings.lines(),
            std::vector<std::string>{
                "Removed 1 abs32 references with overlapping bodies."});
}

TEST(DisassemblerWin32RulesTest,
     X64RelocationTargetsEndEightBytesBeforeTheEnd) {
  PeBuilder builder = PeBuilder::X64();
  builder.sections[2].virtual_size = 0x100;  // RVA 0x30F8 is offset 0x4F8.
  builder.reloc_size = 0xC;
  Bytes image = builder.Build();
  Put32(image, 0x400, 0x3000);
  Put32(image, 0x404, 0xC);
  Put16(image, 0x408, 0xA0F8);  // The last 8 bytes of the image.
  Put16(image, 0x40A, 0xA0F9);  // 7 bytes: the address would pass the end.
  PeX64Disassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  EXPECT_EQ(ScanKind(disassembler, 0),
            (std::vector<Reference>{{0x408, 0x4F8}}));
}

TEST(DisassemblerWin32RulesTest, AnUnreadableRelocationTableGivesNothing) {
  Bytes image = X86ImageWithReferences(true);
  Put32(image, kOptional + 140, 0x1A);  // Two bytes trail the last block.
  PeX86Disassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  EXPECT_TRUE(ScanKind(disassembler, 0).empty());
  EXPECT_TRUE(ScanKind(disassembler, 1).empty());
  EXPECT_EQ(ScanKind(disassembler, 2),
            (std::vector<Reference>{{0x201, 0x250}}));
}

TEST(DisassemblerWin32RulesTest, AScanFromAnOddOffsetSkipsTheEntryItCuts) {
  const Bytes image = X86ImageWithReferences(true);
  PeX86Disassembler disassembler;
  ASSERT_TRUE(disassembler.ParseImage(image));
  // 0x409 is the second byte of the entry at 0x408.
  EXPECT_EQ(
      test_support::ScanReferences(
          disassembler, disassembler.ListReferenceKinds()[0], 0x409, 0x500),
      (std::vector<Reference>{{0x40A, 0x212}, {0x414, 0x300}, {0x416, 0x304}}));
}

TEST(DisassemblerWin32RulesTest, TheImageReachesAtLeastTheFixedOptionalHeader) {
  // The only section's raw data ends inside the headers; the image then ends
  // where the fixed-size optional header does, before the section table.
  // So does an optional header declared shorter than the fixed one, with ten
  // data directories.
  for (const bool shorter : {false, true}) {
    for (PeBuilder builder : {PeBuilder(), PeBuilder::X64()}) {
      SCOPED_TRACE(testing::Message() << builder.x64 << shorter);
      if (shorter) {
        builder.number_of_rva_and_sizes = 10;
        builder.size_of_optional_header = builder.x64 ? 192 : 176;
      }
      builder.reloc_rva = builder.reloc_size = 0;
      builder.size_of_image = 0x2000;
      builder.sections = {{0x100, 0x1000, 0x100, 0, kCode}};
      std::unique_ptr<Disassembler> disassembler = MakeDisassembler(
          builder.Build(),
          builder.x64 ? ExecutableType::kPeX64 : ExecutableType::kPeX86);
      ASSERT_TRUE(disassembler);
      EXPECT_EQ(disassembler->size(), builder.x64 ? 0x148u : 0x138u);
    }
  }
}

TEST(DisassemblerWin32RulesTest, AnOldImageWithBytesPastItsSectionsIsRefused) {
  const Bytes new_image = PeBuilder().Build();
  Bytes old_image = new_image;
  old_image.resize(old_image.size() + 512);
  Bytes output = new_image;
  kit::test_support::ScopedLogCapture log;
  EXPECT_FALSE(ApplyReferenceCorrection(ExecutableType::kPeX86, old_image,
                                        PatchElement(), output));
  EXPECT_EQ(log.last_line(), "Disassembler and element size mismatch");
  EXPECT_EQ(output, new_image);
}

// Runs the correction of a one-element PE x86 patch described by `spec` on
// `new_image`, which already holds the copied bytes.
bool CorrectX86(const Bytes& old_image, test_support::ElementSpec spec,
                Bytes* new_image) {
  return test_support::CorrectElement(ExecutableType::kPeX86, old_image, spec,
                                      *new_image);
}

// Every reference kind, each re-aimed once (deltas 0).
void AddZeroDeltas(test_support::ElementSpec* spec, int count) {
  for (int i = 0; i < count; ++i) spec->AddReferenceDelta(0);
}

TEST(DisassemblerWin32CorrectionTest, ShiftedCodeGetsItsReferencesReaimed) {
  const Bytes old_image = X86ImageWithReferences(true);
  // The new file: the code moved 0x10 bytes further into its section, whose
  // last 0x10 bytes were zero.
  Bytes expected = old_image;
  expected.erase(expected.begin() + 0x2F0, expected.begin() + 0x300);
  expected.insert(expected.begin() + 0x200, 0x10, 0);
  Put32(expected, 0x220, 0x10001090);  // The address moved with its target.
  Put16(expected, 0x408, 0x3020);      // So did the relocated places.
  Put16(expected, 0x40A, 0x3022);

  Bytes new_image = expected;  // What the copies leave: the old values.
  Put32(new_image, 0x220, 0x10001080);
  Put16(new_image, 0x408, 0x3010);
  Put16(new_image, 0x40A, 0x3012);

  test_support::ElementSpec spec;
  spec.AddEquivalence(0, 0, 0x200);
  spec.AddEquivalence(0x200, 0x210, 0xF0);
  spec.AddEquivalence(0x300, 0x300, 0x200);
  spec.extra_data = Bytes(0x10, 0);
  AddZeroDeltas(&spec, 4 + 2 + 1);
  ASSERT_TRUE(CorrectX86(old_image, spec, &new_image));
  EXPECT_EQ(new_image, expected);
}

TEST(DisassemblerWin32CorrectionTest, HostileLayoutsGiveAStatusAndStayInside) {
  const Bytes old_image = X86ImageWithReferences(true);
  {
    SCOPED_TRACE("the new image has an empty relocation directory");
    Bytes new_image = X86ImageWithReferences(false);
    const Bytes before = new_image;
    test_support::ElementSpec spec;
    spec.AddEquivalence(0, 0, 0x500);
    AddZeroDeltas(&spec, 4 + 2 + 1);
    ASSERT_TRUE(CorrectX86(old_image, spec, &new_image));
    EXPECT_EQ(new_image, before);
  }
  {
    SCOPED_TRACE("an equivalence ends inside a branch at the element's end");
    Bytes new_image = old_image;
    test_support::ElementSpec spec;
    spec.AddEquivalence(0, 0, 0x4FC);
    spec.AddEquivalence(0x1FE, 0x4FC, 4);  // Takes the branch at 0x201.
    AddZeroDeltas(&spec, 8);
    EXPECT_TRUE(CorrectX86(old_image, spec, &new_image));
    EXPECT_EQ(Bytes(new_image.begin(), new_image.begin() + 0x4FC),
              Bytes(old_image.begin(), old_image.begin() + 0x4FC));
  }
}

// testdata/pe/small_x64.exe and small_x86.exe are testdata/pe/small.c built
// by testdata/pe/build.sh. The expected references come from the cross
// objdump's section table, relocation listing and disassembly.
TEST(DisassemblerWin32FixtureTest, Pe32PlusImageMatchesTheObjdumpListing) {
  const Bytes image = test_support::ReadTestData("pe/small_x64.exe");
  std::unique_ptr<Disassembler> disassembler =
      MakeDisassembler(image, ExecutableType::kPeX64);
  ASSERT_TRUE(disassembler);
  EXPECT_EQ(disassembler->size(), image.size());
  // .reloc at file 0x1000: two DIR64 entries naming RVAs 0x2000 and 0x2008
  // (.data at file 0x600).
  EXPECT_EQ(ScanKind(*disassembler, 0),
            (std::vector<Reference>{{0x1008, 0x600}, {0x100A, 0x608}}));
  // The two initialised pointers point into the table at RVA 0x2020.
  EXPECT_EQ(ScanKind(*disassembler, 1),
            (std::vector<Reference>{{0x600, 0x620}, {0x608, 0x628}}));
  // .text at file 0x400 (RVA 0x1000): LEA at 0x100A, CALL at 0x101D, LEA at
  // 0x1025 and CALL at 0x104A.
  EXPECT_EQ(
      ScanKind(*disassembler, 2),
      (std::vector<Reference>{
          {0x40D, 0x620}, {0x41E, 0x400}, {0x428, 0x600}, {0x44B, 0x416}}));
}

TEST(DisassemblerWin32FixtureTest, Pe32ImageMatchesTheObjdumpListing) {
  const Bytes image = test_support::ReadTestData("pe/small_x86.exe");
  std::unique_ptr<Disassembler> disassembler =
      MakeDisassembler(image, ExecutableType::kPeX86);
  ASSERT_TRUE(disassembler);
  EXPECT_EQ(disassembler->size(), image.size());
  // .reloc at file 0xC00: HIGHLOW entries for RVAs 0x100B and 0x1022 (.text
  // at file 0x400), then 0x2000 and 0x2004 (.data at file 0x600).
  EXPECT_EQ(
      ScanKind(*disassembler, 0),
      (std::vector<Reference>{
          {0xC08, 0x40B}, {0xC0A, 0x422}, {0xC14, 0x600}, {0xC16, 0x604}}));
  // The relocated addresses: table + 12 and the pointer array from the code,
  // &table[0] and &table[2] from the pointer array.
  EXPECT_EQ(
      ScanKind(*disassembler, 1),
      (std::vector<Reference>{
          {0x40B, 0x60C}, {0x422, 0x600}, {0x600, 0x60C}, {0x604, 0x614}}));
  // CALL at RVA 0x1017 to 0x1000 and CALL at 0x103C to 0x1010; the JNE is a
  // short branch.
  EXPECT_EQ(ScanKind(*disassembler, 2),
            (std::vector<Reference>{{0x418, 0x400}, {0x43D, 0x410}}));
}

TEST(DisassemblerWin32Test, WarnsAboutDroppedAbs32AndSectionOrder) {
  {
    kit::test_support::ScopedLogCapture warnings(kit::LOG_WARNING);
    const Bytes image = X86ImageWithReferences(true);
    PeX86Disassembler disassembler;
    ASSERT_TRUE(disassembler.ParseImage(image));
    ScanKind(disassembler, 1);
    ScanKind(disassembler, 1);  // Collected once.
    EXPECT_EQ(warnings.lines(),
              (std::vector<std::string>{
                  "Removed 1 untranslatable abs32 references.",
                  "Removed 1 abs32 references with overlapping bodies."}));
  }
  kit::test_support::ScopedLogCapture warnings(kit::LOG_WARNING);
  PeBuilder builder;
  std::swap(builder.sections[0], builder.sections[1]);
  EXPECT_TRUE(ParsesAsPe<PeX86Disassembler>(builder.Build()));
  EXPECT_EQ(warnings.lines(),
            std::vector<std::string>{"RVA anomaly found for Section 1"});
}

}  // namespace
}  // namespace varnick
