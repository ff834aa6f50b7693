#include "installer/util/operations/install_directories_win.h"

#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/known_folders_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/product_state_win.h"
#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/win/file_name_compare.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

kit::PathName ApplicationDirectoryUnder(const kit::PathName& root) {
  return root.Append(GetProductInstallSubDirectory()).Append(L"Application");
}

}  // namespace

kit::PathName GetInstalledApplicationDirectory(bool system_level) {
  ProductState state;
  if (!state.Initialize(system_level)) return {};
  const kit::PathName program(state.uninstall_command().program());
  // The command comes from the registry, which others can write: only a
  // plain absolute path may lead to a directory setup installs into.
  if (program.empty() || !program.IsAbsolute() || program.ReferencesParent()) {
    return {};
  }
  const kit::PathName directory = program.DirName().DirName().DirName();
  if (directory.DirName() == directory || !kit::DirectoryExists(directory)) {
    return {};
  }
  return directory;
}

kit::PathName GetDefaultApplicationDirectory(bool system_level) {
  const kit::PathName root = GetKnownFolder(
      system_level ? kit::PATH_PROGRAM_FILES : kit::PATH_LOCAL_APP_DATA);
  if (root.empty()) {
    LOG(ERROR) << "No "
               << (system_level ? "Program Files" : "local application data")
               << " folder to install into.";
    return {};
  }
  return ApplicationDirectoryUnder(root);
}

kit::PathName GetDefaultInstallPath(bool system_level,
                                    const InitialPreferences& preferences) {
  kit::PathName directory = GetInstalledApplicationDirectory(system_level);
  if (!directory.empty()) return directory;
  kit::PathName preferred;
  if (system_level && preferences.GetPath("program_files_dir", &preferred)) {
    for (int key : {kit::PATH_PROGRAM_FILES, kit::PATH_PROGRAM_FILES_32}) {
      const kit::PathName folder = GetKnownFolder(key);
      if (!folder.empty() &&
          kit::FileNamesEqualIgnoringCase(preferred.value(), folder.value())) {
        return ApplicationDirectoryUnder(folder);
      }
    }
  }
  return GetDefaultApplicationDirectory(system_level);
}

}  // namespace installer
