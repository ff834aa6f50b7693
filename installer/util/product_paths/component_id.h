#ifndef INSTALLER_UTIL_PRODUCT_PATHS_COMPONENT_ID_H_
#define INSTALLER_UTIL_PRODUCT_PATHS_COMPONENT_ID_H_

// A component id is 32 letters "a" to "p": the first 16 bytes of a SHA-256
// digest as hexadecimal digits, each digit d written as "a" + d. The letters
// keep the id usable as a directory name and an id prefix.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace installer {

// The id of the SHA-256 of `public_key`.
std::string ComputeComponentIdFromPublicKey(
    std::span<const uint8_t> public_key);

// The id of a digest the caller already has: only its first 16 bytes count,
// and a shorter `hash` ends the process.
std::string ComputeComponentIdFromHash(std::span<const uint8_t> hash);

// `hex` with each hexadecimal digit (either case) d replaced by "a" + d; a
// character that is not a hexadecimal digit becomes "a".
std::string HexToComponentIdAlphabet(std::string_view hex);

}  // namespace installer

#endif  // INSTALLER_UTIL_PRODUCT_PATHS_COMPONENT_ID_H_
