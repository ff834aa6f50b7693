#ifndef INSTALLER_SETUP_CRX3_CRX3_ID_H_
#define INSTALLER_SETUP_CRX3_CRX3_ID_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace installer {

// A component id is 32 letters "a" to "p": the first 16 bytes of a SHA-256
// hash, each hex digit d written as "a" + d. The letters keep the id usable as
// a directory name and an id prefix.

// Stops the process when `hash` is shorter than 16 bytes.
std::string ComputeCrxIdFromHash(std::span<const uint8_t> hash);

// The id of a public key: the id of the SHA-256 of its bytes.
std::string ComputeCrxIdFromKey(std::span<const uint8_t> key);

// Rewrites hexadecimal text as id letters; a character that is not a hex digit
// becomes "a".
std::string HashToHexString(std::string_view hex);

}  // namespace installer

#endif  // INSTALLER_SETUP_CRX3_CRX3_ID_H_
