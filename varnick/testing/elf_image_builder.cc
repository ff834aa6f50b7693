#include "varnick/testing/elf_image_builder.h"

namespace varnick::test_support {

void PutLittleEndian(Bytes& bytes, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i)
    bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

ElfImageBuilder ElfImageBuilder::X86() {
  ElfImageBuilder builder;
  builder.phoff = 52;
  builder.segments = {{0, 0x280}};
  builder.sections = {
      {},
      {1, 0x6, 0x1100, 0x100, 0x100, 0},  // .text
      {1, 0x3, 0x1200, 0x200, 0x40, 0},   // .data
      {9, 0x2, 0x1240, 0x240, 0x10, 8},   // .rel.dyn
      {8, 0x3, 0x1280, 0x280, 0x200, 0},  // .bss
      {3, 0, 0, 0x280, 0x10, 0},          // .shstrtab
  };
  builder.shstrndx = 5;
  builder.shoff = 0x300;
  builder.file_size = 0x300 + 6 * 40;
  return builder;
}

ElfImageBuilder ElfImageBuilder::X64() {
  ElfImageBuilder builder = X86();
  builder.elf64 = true;
  builder.elf_class = 2;
  builder.machine = 62;
  builder.phoff = 64;
  builder.shentsize = 64;
  builder.sections[3] = {4, 0x2, 0x1240, 0x240, 0x30, 24};  // .rela.dyn
  builder.file_size = 0x300 + 6 * 64;
  return builder;
}

Bytes ElfImageBuilder::Build() const {
  const int word = elf64 ? 8 : 4;
  Bytes image(file_size);
  const uint8_t ident[] = {0x7F, 'E', 'L', 'F', elf_class, data, ident_version};
  for (size_t i = 0; i < sizeof(ident); ++i) image[i] = ident[i];
  PutLittleEndian(image, 16, type, 2);
  PutLittleEndian(image, 18, machine, 2);
  PutLittleEndian(image, 20, version, 4);
  PutLittleEndian(image, elf64 ? 32 : 28, phoff, word);
  PutLittleEndian(image, elf64 ? 40 : 32, shoff, word);
  const uint16_t segment_count =
      static_cast<uint16_t>(phnum >= 0 ? phnum : segments.size());
  const uint16_t section_count =
      static_cast<uint16_t>(shnum >= 0 ? shnum : sections.size());
  PutLittleEndian(image, elf64 ? 56 : 44, segment_count, 2);
  PutLittleEndian(image, elf64 ? 58 : 46, shentsize, 2);
  PutLittleEndian(image, elf64 ? 60 : 48, section_count, 2);
  PutLittleEndian(image, elf64 ? 62 : 50, shstrndx, 2);

  const uint64_t segment_size = elf64 ? 56 : 32;
  for (size_t i = 0; i < segments.size(); ++i) {
    const uint64_t at = phoff + i * segment_size;
    if (at + segment_size > image.size()) break;
    PutLittleEndian(image, at + (elf64 ? 8 : 4), segments[i].offset, word);
    PutLittleEndian(image, at + (elf64 ? 32 : 16), segments[i].filesz, word);
  }
  const uint64_t section_size = elf64 ? 64 : 40;
  for (size_t i = 0; i < sections.size(); ++i) {
    const uint64_t at = shoff + i * section_size;
    if (at + section_size > image.size()) break;
    const ElfSectionHeader& section = sections[i];
    PutLittleEndian(image, at + 4, section.type, 4);
    PutLittleEndian(image, at + 8, section.flags, word);
    PutLittleEndian(image, at + (elf64 ? 16 : 12), section.addr, word);
    PutLittleEndian(image, at + (elf64 ? 24 : 16), section.offset, word);
    PutLittleEndian(image, at + (elf64 ? 32 : 20), section.size, word);
    PutLittleEndian(image, at + (elf64 ? 56 : 36), section.entsize, word);
  }
  return image;
}

}  // namespace varnick::test_support
