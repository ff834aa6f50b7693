#include "kit/win/random_guid.h"

// bcrypt.h needs the types of windows.h, so the sorter must keep this order.
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include "kit/logging.h"

namespace kit {

void GenerateRandomBytes(std::span<uint8_t> bytes) {
  const NTSTATUS status =
      BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                      BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  CHECK(BCRYPT_SUCCESS(status))
      << "BCryptGenRandom failed: 0x" << std::hex << status;
}

uint64_t GenerateRandomUint64() {
  uint64_t value = 0;
  GenerateRandomBytes({reinterpret_cast<uint8_t*>(&value), sizeof(value)});
  return value;
}

GUID GenerateRandomGuid() {
  GUID guid;
  GenerateRandomBytes({reinterpret_cast<uint8_t*>(&guid), sizeof(guid)});
  guid.Data3 = static_cast<unsigned short>((guid.Data3 & 0x0FFF) | 0x4000);
  guid.Data4[0] = static_cast<unsigned char>((guid.Data4[0] & 0x3F) | 0x80);
  return guid;
}

}  // namespace kit
