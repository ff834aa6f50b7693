#ifndef INSTALLER_SETUP_COMPONENT_ALLOWED_COMPONENT_H_
#define INSTALLER_SETUP_COMPONENT_ALLOWED_COMPONENT_H_

// A component that setup accepts from a signed package.

#include <cstdint>
#include <span>
#include <string_view>

namespace installer {

struct AllowedComponent {
  // The "name" its manifest must give, byte for byte.
  std::string_view name;
  // SHA-256 of the DER SubjectPublicKeyInfo of the key that signs it, which
  // also gives the component's id. Anything but 32 bytes matches no package.
  std::span<const uint8_t> key_hash;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_COMPONENT_ALLOWED_COMPONENT_H_
