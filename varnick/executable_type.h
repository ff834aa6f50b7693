#ifndef VARNICK_EXECUTABLE_TYPE_H_
#define VARNICK_EXECUTABLE_TYPE_H_

#include <cstdint>

namespace varnick {

// The tag of a patch element: four ASCII bytes in file order, read as a
// little-endian value.
enum class ExecutableType : uint32_t {
  kPeX86 = 0x36387850,     // 'Px86'
  kPeX64 = 0x34367850,     // 'Px64'
  kElfX86 = 0x36387845,    // 'Ex86'
  kElfX64 = 0x34367845,    // 'Ex64'
  kElfArm = 0x32334145,    // 'EA32'
  kElfArm64 = 0x34364145,  // 'EA64'
  kNoOp = 0x704F6F4E,      // 'NoOp'
  kZtf = 0x2046545A,       // 'ZTF '
  kDex = 0x20584544,       // 'DEX '
};

// Whether `value` is one of the tags a patch may carry.
bool IsKnownExecutableType(uint32_t value);

// The element version a patch must record for `type`: 1 for the types this
// applier can disassemble, 0xFFFF for every other value.
uint16_t ExpectedElementVersion(ExecutableType type);

}  // namespace varnick

#endif  // VARNICK_EXECUTABLE_TYPE_H_
