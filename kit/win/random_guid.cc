#include "kit/win/random_guid.h"

#include <windows.h>

#include "kit/logging.h"

// RtlGenRandom: the system generator bcrypt's preferred one draws on too,
// exported by advapi32, which every program loads anyway. Importing bcrypt.dll
// instead costs each start its cryptography provider's set-up (under Wine,
// loading a TLS library), and the tunnel process pays its start within the
// service manager's start timeout.
extern "C" __declspec(dllimport) BOOLEAN WINAPI
    SystemFunction036(PVOID buffer, ULONG length);

namespace kit {

void GenerateRandomBytes(std::span<uint8_t> bytes) {
  CHECK(::SystemFunction036(bytes.data(), static_cast<ULONG>(bytes.size())))
      << "RtlGenRandom failed: " << ::GetLastError();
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
