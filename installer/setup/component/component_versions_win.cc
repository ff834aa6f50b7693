#include "installer/setup/component/component_versions_win.h"

#include <string>
#include <vector>

#include "installer/util/file_items/delete_after_reboot_win.h"
#include "installer/util/file_items/file_system_win.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/directory_walker.h"

namespace installer {
namespace {

std::vector<kit::PathName> Subdirectories(const kit::PathName& root) {
  std::vector<kit::PathName> directories;
  kit::DirectoryWalker walker(root, /*recursive=*/false,
                              kit::DirectoryWalker::DIRECTORIES);
  for (kit::PathName path = walker.Next(); !path.empty(); path = walker.Next())
    directories.push_back(path);
  return directories;
}

}  // namespace

std::optional<kit::VersionNumber> GetComponentVersion(
    const kit::PathName& directory) {
  std::string name;
  if (!kit::WideToUTF8Strict(directory.BaseName().value(), &name))
    return std::nullopt;
  kit::VersionNumber version(name);
  if (!version.IsValid() ||
      !GetFileSystem().Exists(directory.Append(L"manifest.json"))) {
    return std::nullopt;
  }
  return version;
}

std::optional<kit::VersionNumber> GetHighestInstalledVersion(
    const kit::PathName& root) {
  std::optional<kit::VersionNumber> highest;
  for (const kit::PathName& directory : Subdirectories(root)) {
    std::optional<kit::VersionNumber> version = GetComponentVersion(directory);
    if (version && (!highest || *version > *highest)) highest = version;
  }
  return highest;
}

void DeleteOldComponentVersions(const kit::PathName& root,
                                const kit::VersionNumber& new_version) {
  for (const kit::PathName& directory : Subdirectories(root)) {
    const std::optional<kit::VersionNumber> version =
        GetComponentVersion(directory);
    if (version && *version >= new_version) continue;
    if (GetFileSystem().RemoveTree(directory)) {
      VLOG(1) << "Deleted old or invalid component directory: "
              << directory.value();
      continue;
    }
    PLOG(WARNING) << "Failed to delete old or invalid component directory "
                  << directory.value();
    ScheduleDirectoryDeleteAfterReboot(directory);
  }
}

}  // namespace installer
