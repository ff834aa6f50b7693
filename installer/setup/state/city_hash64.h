#ifndef INSTALLER_SETUP_STATE_CITY_HASH64_H_
#define INSTALLER_SETUP_STATE_CITY_HASH64_H_

// The 64-bit CityHash of version 1.0.3, which names the objects that keep two
// setup processes apart: every setup that was ever shipped must derive the
// same names, so this exact version is kept even where later ones differ.

#include <cstdint>
#include <span>

namespace installer {

uint64_t CityHash64(std::span<const uint8_t> bytes);

}  // namespace installer

#endif  // INSTALLER_SETUP_STATE_CITY_HASH64_H_
