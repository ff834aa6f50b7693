#ifndef INSTALLER_UTIL_TESTING_INSTALL_ROOTS_H_
#define INSTALLER_UTIL_TESTING_INSTALL_ROOTS_H_

// Test support: the folders installs live in, moved into a test's scratch
// directory.

#include <memory>
#include <vector>

#include "kit/path_lookup.h"
#include "kit/testing/scratch_dir.h"

namespace installer::test_support {

using InstallRootOverrides =
    std::vector<std::unique_ptr<kit::ScopedPathOverride>>;

// Makes "Programs", "Programs32" and "Local" in `scratch` and answers the
// lookup's Program Files, 32-bit Program Files and local application data
// with them for as long as the returned overrides live.
InstallRootOverrides OverrideInstallRoots(
    const kit::test_support::ScratchDir& scratch);

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_TESTING_INSTALL_ROOTS_H_
