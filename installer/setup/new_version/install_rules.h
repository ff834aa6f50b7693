#ifndef INSTALLER_SETUP_NEW_VERSION_INSTALL_RULES_H_
#define INSTALLER_SETUP_NEW_VERSION_INSTALL_RULES_H_

// The platform-free rules of an install run: whether a lower version may
// replace the installed one, and the package size the uninstall entry and the
// updater are told.

#include <cstdint>

namespace installer {

class InitialPreferences;

// True only when the initial preference "allow_downgrade" is present and
// true.
bool IsDowngradeAllowed(const InitialPreferences& preferences);

// The package size in KiB: `setup_size` (the running setup's file, counted as
// 0 when negative) once, or twice at system level, plus `tree_size` (the
// unpacked payload), capped at 0x3FFFFFFFFFF bytes before the division, so
// that it always fits 32 bits.
uint32_t PackageSizeKib(int64_t setup_size, bool system_level,
                        uint64_t tree_size);

}  // namespace installer

#endif  // INSTALLER_SETUP_NEW_VERSION_INSTALL_RULES_H_
