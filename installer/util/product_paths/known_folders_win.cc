#include "installer/util/product_paths/known_folders_win.h"

#include <windows.h>

#include <string>

#include "install_modes/environment_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/file_util.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

struct EnvironmentFallback {
  int folder_key;
  const wchar_t* variable;
};

constexpr EnvironmentFallback kEnvironmentFallbacks[] = {
    {kit::PATH_PROGRAM_FILES, L"PROGRAMFILES"},
    {kit::PATH_PROGRAM_FILES_32, L"PROGRAMFILES(X86)"},
    {kit::PATH_PROGRAM_FILES_64, L"ProgramW6432"},
    {kit::PATH_LOCAL_APP_DATA, L"LOCALAPPDATA"},
};

// What fits the shell's path buffers: the longest value taken is one unit
// short of MAX_PATH, room for the terminator.
constexpr size_t kMaxFolderLength = MAX_PATH - 1;

kit::PathName FolderFromEnvironment(int folder_key) {
  for (const EnvironmentFallback& fallback : kEnvironmentFallbacks) {
    if (fallback.folder_key != folder_key) continue;
    const kit::PathName folder(
        install_modes::GetEnvironmentString(fallback.variable));
    // The variable is anyone's to set, so only a plain, existing directory
    // is taken from it.
    if (folder.empty() || folder.value().size() > kMaxFolderLength ||
        !folder.IsAbsolute() || folder.ReferencesParent() ||
        !kit::DirectoryExists(folder)) {
      return {};
    }
    return folder;
  }
  return {};
}

bool IsNativeX86() {
  SYSTEM_INFO info = {};
  ::GetNativeSystemInfo(&info);
  return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_INTEL;
}

}  // namespace

kit::PathName GetKnownFolder(int folder_key) {
  kit::PathName folder;
  if (kit::GetPathLookup().Get(folder_key, &folder) && !folder.empty() &&
      kit::DirectoryExists(folder)) {
    return folder;
  }
  return FolderFromEnvironment(folder_key);
}

std::vector<int> InstalledVersionRoots(bool system_level, bool native_x86) {
  if (!system_level) return {kit::PATH_LOCAL_APP_DATA};
  if (native_x86) return {kit::PATH_PROGRAM_FILES};
  return {kit::PATH_PROGRAM_FILES, kit::PATH_PROGRAM_FILES_32};
}

kit::PathName FindInstalledVersionDirectory(bool system_level,
                                            const kit::VersionNumber& version) {
  CHECK(version.IsValid()) << "an installed version is looked for by number";
  for (int root_key : InstalledVersionRoots(system_level, IsNativeX86())) {
    const kit::PathName root = GetKnownFolder(root_key);
    if (root.empty()) continue;
    const kit::PathName directory =
        root.Append(GetProductInstallSubDirectory())
            .Append(L"Application")
            .Append(kit::ASCIIToWide(version.ToString()));
    if (kit::DirectoryExists(directory)) return directory;
  }
  return {};
}

}  // namespace installer
