// The checked-in builds of one small program (testdata/pe/app_v1.c and
// app_v2.c) for every machine with a disassembler, 32-bit ARM both as ARM and
// as Thumb2 code: what the patch tests, the apply fuzzer and its seeds share.
#ifndef VARNICK_TESTING_IMAGE_FIXTURES_H_
#define VARNICK_TESTING_IMAGE_FIXTURES_H_

#include <ostream>

#include "varnick/executable_type.h"

namespace varnick::test_support {

struct ImageFixture {
  const char* name;
  // Paths below varnick/testdata/.
  const char* old_path;
  const char* new_path;
  ExecutableType type;
};

inline void PrintTo(const ImageFixture& fixture, std::ostream* out) {
  *out << fixture.name;
}

inline constexpr ImageFixture kImageFixtures[] = {
    {"PeX64", "pe/app_v1_x64.exe", "pe/app_v2_x64.exe", ExecutableType::kPeX64},
    {"PeX86", "pe/app_v1_x86.exe", "pe/app_v2_x86.exe", ExecutableType::kPeX86},
    {"ElfX64", "elf/app_v1_x64", "elf/app_v2_x64", ExecutableType::kElfX64},
    {"ElfX86", "elf/app_v1_x86", "elf/app_v2_x86", ExecutableType::kElfX86},
    {"ElfArm", "elf/app_v1_arm", "elf/app_v2_arm", ExecutableType::kElfArm},
    {"ElfThumb2", "elf/app_v1_thumb", "elf/app_v2_thumb",
     ExecutableType::kElfArm},
    {"ElfArm64", "elf/app_v1_arm64", "elf/app_v2_arm64",
     ExecutableType::kElfArm64},
};

}  // namespace varnick::test_support

#endif  // VARNICK_TESTING_IMAGE_FIXTURES_H_
