#include "varnick/disassembler_factory.h"

#include "varnick/disassembler_elf.h"
#include "varnick/disassembler_elf_arm.h"
#include "varnick/disassembler_win32.h"
#include "varnick/no_op_disassembler.h"

namespace varnick {

namespace {

std::unique_ptr<Disassembler> CreateDisassembler(ExecutableType type) {
  switch (type) {
    case ExecutableType::kNoOp:
      return std::make_unique<NoOpDisassembler>();
    case ExecutableType::kPeX86:
      return std::make_unique<PeX86Disassembler>();
    case ExecutableType::kPeX64:
      return std::make_unique<PeX64Disassembler>();
    case ExecutableType::kElfX86:
      return std::make_unique<ElfX86Disassembler>();
    case ExecutableType::kElfX64:
      return std::make_unique<ElfX64Disassembler>();
    case ExecutableType::kElfArm:
      return std::make_unique<ElfArmDisassembler>();
    case ExecutableType::kElfArm64:
      return std::make_unique<ElfArm64Disassembler>();
    case ExecutableType::kZtf:
    case ExecutableType::kDex:
      break;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<Disassembler> MakeDisassembler(kit::ConstByteRange image,
                                               ExecutableType type) {
  std::unique_ptr<Disassembler> disassembler = CreateDisassembler(type);
  if (!disassembler || !disassembler->ParseImage(image)) return nullptr;
  return disassembler;
}

}  // namespace varnick
