#ifndef KIT_WIN_RANDOM_GUID_H_
#define KIT_WIN_RANDOM_GUID_H_

// Random values from the system's preferred generator, for names and keys
// that must not collide with anyone else's (filtering-platform providers and
// sublayers, firewall rule names, private file and registry key names). A
// generator that fails leaves nothing safe to return, so that ends the
// process.

#include <guiddef.h>

#include <cstdint>
#include <span>

namespace kit {

// Fills `bytes` with random bytes.
void GenerateRandomBytes(std::span<uint8_t> bytes);

// 64 random bits.
uint64_t GenerateRandomUint64();

// 122 random bits with the version (4) and variant (10xx) bits set.
GUID GenerateRandomGuid();

}  // namespace kit

#endif  // KIT_WIN_RANDOM_GUID_H_
