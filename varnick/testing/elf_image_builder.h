// Small ELF images built field by field, so that tests can set any header
// value, right or wrong, independently of the parser under test.
#ifndef VARNICK_TESTING_ELF_IMAGE_BUILDER_H_
#define VARNICK_TESTING_ELF_IMAGE_BUILDER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "varnick/disassembler_elf.h"
#include "varnick/testing/patch_builder.h"

namespace varnick::test_support {

void PutLittleEndian(Bytes& bytes, size_t at, uint64_t value, int width);

struct ElfSegmentSpec {
  uint64_t offset = 0;
  uint64_t filesz = 0;
};

// Writes the file header, the program header table at `phoff` and the
// section header table at `shoff` into a zeroed file of `file_size` bytes.
// Content goes in afterwards, or through `content` edits before Build.
struct ElfImageBuilder {
  bool elf64 = false;
  uint8_t elf_class = 1;
  uint8_t data = 1;
  uint8_t ident_version = 1;
  uint16_t type = 3;  // DYN
  uint16_t machine = 3;
  uint32_t version = 1;
  uint64_t phoff = 0;
  uint64_t shoff = 0;
  uint16_t shentsize = 40;
  // Counts are written from the lists unless set.
  int phnum = -1;
  int shnum = -1;
  uint16_t shstrndx = 0;
  std::vector<ElfSegmentSpec> segments;
  std::vector<ElfSectionHeader> sections;
  size_t file_size = 0;

  // The 32-bit x86 image that the tests mutate: a header and one segment,
  // then .text (file 0x100, RVA 0x1100), .data (0x200, 0x1200), .rel.dyn
  // (0x240, 0x1240, two entries), .bss (RVA 0x1280, past the file),
  // .shstrtab (0x280, unmapped) and the section table at 0x300.
  static ElfImageBuilder X86();
  // The same layout as an x86-64 image with 64-bit fields.
  static ElfImageBuilder X64();

  Bytes Build() const;
};

}  // namespace varnick::test_support

#endif  // VARNICK_TESTING_ELF_IMAGE_BUILDER_H_
