#ifndef INSTALLER_SETUP_APP_RUNTIME_PACKAGE_DEPENDENCY_WIN_H_
#define INSTALLER_SETUP_APP_RUNTIME_PACKAGE_DEPENDENCY_WIN_H_

// A package dependency of the current user that lives as long as a file or
// directory does: Windows keeps the package installed until then.

#include <cstdint>
#include <optional>
#include <string>

#include "installer/setup/app_runtime/app_runtime_installer_win.h"
#include "kit/path_name.h"

namespace installer {

// CreatePackageDependencyOptions.
inline constexpr int32_t kDoNotVerifyDependencyResolution = 1;
inline constexpr int32_t kScopeIsSystem = 2;

// TryCreatePackageDependency of `package_family_name` at `min_version` (a
// PACKAGE_VERSION: major, minor, build and revision from the high 16 bits
// down) for any processor architecture, for the lifetime of `artifact`.
// A failure is recorded in the sparse histogram
// "WebNN.ORT.TryCreatePackageDependency.ErrorResult" and gives none.
std::optional<std::wstring> CreatePackageDependencyForPath(
    AppRuntimeInstaller& installer, const std::wstring& package_family_name,
    uint64_t min_version, const kit::PathName& artifact, int32_t options);

}  // namespace installer

#endif  // INSTALLER_SETUP_APP_RUNTIME_PACKAGE_DEPENDENCY_WIN_H_
