// Parses a synthetic ELF image with 64 MB of code for each rel32 detector (x86,
// x64, ARM, Thumb2, AArch64) and reports the throughput, which should be
// 100 MB/s or more. Not a test: run it by hand.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "kit/logging.h"
#include "varnick/disassembler_factory.h"
#include "varnick/testing/elf_image_builder.h"

namespace {

using varnick::ExecutableType;
using varnick::test_support::Bytes;
using varnick::test_support::ElfImageBuilder;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kCodeSize = 64u << 20;
constexpr int kRuns = 3;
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
// grown to kCodeSize bytes of random code.
Bytes MakeImage(const Machine& machine) {
  ElfImageBuilder builder =
      machine.elf64 ? ElfImageBuilder::X64() : ElfImageBuilder::X86();
  builder.machine = machine.machine;
  const uint32_t text = static_cast<uint32_t>(builder.file_size);
  builder.sections[1] = {1, 0x6, text + 0x100000, text, kCodeSize, 0};
  builder.sections[4].size = 0x100;  // .bss keeps clear of it in the file.
  builder.file_size = text + kCodeSize;
  Bytes image = builder.Build();
  std::mt19937 random(42);
  for (uint32_t at = text; at < image.size(); at += 4) {
    varnick::test_support::PutLittleEndian(image, at,
                                           random() | machine.word_bits, 4);
  }
  return image;
}

}  // namespace

int main() {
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
    const Bytes image = MakeImage(machine);
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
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
    const double speed = kCodeSize / 1048576.0 / best;
    fast_enough = fast_enough && speed >= kWantedMegabytesPerSecond;
    std::printf("%-22s %.3f s, %.0f MB/s\n", machine.name, best, speed);
  }
  return fast_enough ? 0 : 1;
}
