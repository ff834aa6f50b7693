#ifndef INSTALLER_SETUP_UNPACK_PE_IMAGE_HEADER_H_
#define INSTALLER_SETUP_UNPACK_PE_IMAGE_HEADER_H_

// The check that the start of a mapped module is a PE header, and the image
// size it declares. The bytes come from a file that may be damaged or made up.

#include <cstdint>
#include <optional>

#include "kit/byte_cursor.h"

namespace installer {

// How many bytes of a mapped module the header check looks at.
inline constexpr uint32_t kPeHeaderCheckSize = 4096;

// SizeOfImage of the 32-bit or 64-bit PE image whose headers start `headers`,
// or nothing when the DOS header, the signature, the file header, the optional
// header with its data directories or the section table is missing, cut short
// or inconsistent. Every field is read through bounds checks.
std::optional<uint32_t> ReadPeSizeOfImage(kit::ConstByteRange headers);

}  // namespace installer

#endif  // INSTALLER_SETUP_UNPACK_PE_IMAGE_HEADER_H_
