#include "varnick/executable_type.h"

namespace varnick {

bool IsKnownExecutableType(uint32_t value) {
  switch (static_cast<ExecutableType>(value)) {
    case ExecutableType::kPeX86:
    case ExecutableType::kPeX64:
    case ExecutableType::kElfX86:
    case ExecutableType::kElfX64:
    case ExecutableType::kElfArm:
    case ExecutableType::kElfArm64:
    case ExecutableType::kNoOp:
    case ExecutableType::kZtf:
    case ExecutableType::kDex:
      return true;
  }
  return false;
}

uint16_t ExpectedElementVersion(ExecutableType type) {
  switch (type) {
    case ExecutableType::kPeX86:
    case ExecutableType::kPeX64:
    case ExecutableType::kElfX86:
    case ExecutableType::kElfX64:
    case ExecutableType::kElfArm:
    case ExecutableType::kElfArm64:
    case ExecutableType::kNoOp:
      return 1;
    case ExecutableType::kZtf:
    case ExecutableType::kDex:
      break;
  }
  return 0xFFFF;
}

}  // namespace varnick
