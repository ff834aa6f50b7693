// Parses a synthetic ELF image with 64 MB of code for each rel32 detector (x86,
// x64, ARM, Thumb2, AArch64) and reports the throughput, which should be
// 100 MB/s or more. tools/bench.sh runs it; --quick parses 1 MB once.
// Exit status: 0 goal met, 2 goal missed, 1 an image was rejected.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "kit/logging.h"
#include "varnick/disassembler_factory.h"
#include "varnick/testing/elf_image_builder.h"

namespace {

using varnick::ExecutableType;
using varnick::test_support::Bytes;
using varnick::test_support::ElfImageBuilder;
using Clock = std::chrono::steady_clock;

constexpr double kWantedMegabytesPerSecond = 100;

struct Machine {
  const char* name;
  ExecutableType type;
  bool elf64;
  uint16_t machine;
  // Random code words are ORed with this: 0xE0000000 makes ARM code, whose
  // words mostly carry the condition "always".
  uint32_t word_bits;
};

// The builder's small image with .text moved past the section table and
// grown to `code_size` bytes of random code.
Bytes MakeImage(const Machine& machine, uint32_t code_size) {
  ElfImageBuilder builder =
      machine.elf64 ? ElfImageBuilder::X64() : ElfImageBuilder::X86();
  builder.machine = machine.machine;
  const uint32_t text = static_cast<uint32_t>(builder.file_size);
  builder.sections[1] = {1, 0x6, text + 0x100000, text, code_size, 0};
  builder.sections[4].size = 0x100;  // .bss keeps clear of it in the file.
  builder.file_size = text + code_size;
  Bytes image = builder.Build();
  std::mt19937 random(42);
  for (uint32_t at = text; at < image.size(); at += 4) {
    varnick::test_support::PutLittleEndian(image, at,
                                           random() | machine.word_bits, 4);
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string_view(argv[1]) == "--quick";
  const uint32_t code_size = quick ? 1u << 20 : 64u << 20;
  const int runs = quick ? 1 : 3;
  kit::SetMinLogLevel(kit::LOG_WARNING);
  const Machine machines[] = {
      {"ELF x86", ExecutableType::kElfX86, false, 3, 0},
      {"ELF x64", ExecutableType::kElfX64, true, 62, 0},
      {"ELF ARM (ARM code)", ExecutableType::kElfArm, false, 40, 0xE0000000},
      {"ELF ARM (Thumb2 code)", ExecutableType::kElfArm, false, 40, 0},
      {"ELF ARM64", ExecutableType::kElfArm64, true, 183, 0},
  };
  bool fast_enough = true;
  for (const Machine& machine : machines) {
    const Bytes image = MakeImage(machine, code_size);
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
      const Clock::time_point start = Clock::now();
      std::unique_ptr<varnick::Disassembler> disassembler =
          varnick::MakeDisassembler(image, machine.type);
      const double seconds =
          std::chrono::duration<double>(Clock::now() - start).count();
      if (!disassembler) {
        std::fprintf(stderr, "%s: the image was rejected\n", machine.name);
        return 1;
      }
      best = std::min(best, seconds);
    }
    const double speed = code_size / 1048576.0 / best;
    fast_enough = fast_enough && speed >= kWantedMegabytesPerSecond;
    std::printf("%s: %.0f MB/s (goal: at least %.0f MB/s)\n", machine.name,
                speed, kWantedMegabytesPerSecond);
  }
  return fast_enough ? 0 : 2;
}
