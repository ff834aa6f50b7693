#include "installer/setup/app_runtime/package_dependency_win.h"

#include "kit/histograms.h"

namespace installer {
namespace {

// PackageDependencyProcessorArchitectures_None and
// PackageDependencyLifetimeKind_FilePath.
constexpr int32_t kAnyProcessorArchitecture = 0;
constexpr int32_t kLifetimeOfFilePath = 1;

}  // namespace

std::optional<std::wstring> CreatePackageDependencyForPath(
    AppRuntimeInstaller& installer, const std::wstring& package_family_name,
    uint64_t min_version, const kit::PathName& artifact, int32_t options) {
  std::wstring id;
  const HRESULT result = installer.TryCreatePackageDependency(
      package_family_name, min_version, kAnyProcessorArchitecture,
      kLifetimeOfFilePath, artifact.value(), options, &id);
  if (FAILED(result)) {
    kit::RecordSparseHistogram(
        "WebNN.ORT.TryCreatePackageDependency.ErrorResult", result);
    return std::nullopt;
  }
  if (id.empty()) return std::nullopt;
  return id;
}

}  // namespace installer
