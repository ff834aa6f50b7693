#include "installer/setup/file_removal/empty_directories_win.h"

#include "installer/util/file_items/file_system_win.h"
#include "kit/logging.h"
#include "kit/win/directory_walker.h"

namespace installer {
namespace {

// An empty path has no directory to remove: ".", the name of the current
// directory, is what DirName gives for a single component.
bool HasDirectory(const kit::PathName& path) {
  return !path.empty() && path.value() != L".";
}

}  // namespace

DirDeleteResult DeleteDirectoryIfEmpty(const kit::PathName& directory) {
  kit::DirectoryWalker walker(
      directory, /*recursive=*/false,
      kit::DirectoryWalker::FILES | kit::DirectoryWalker::DIRECTORIES);
  if (!walker.Next().empty()) return DirDeleteResult::kNotEmpty;
  if (!GetFileSystem().RemoveTree(directory)) {
    LOG(ERROR) << "Failed to delete folder: " << directory.value();
    return DirDeleteResult::kFailed;
  }
  return DirDeleteResult::kDeleted;
}

DirDeleteResult DeleteInstallDirectoriesIfEmpty(const kit::PathName& target) {
  DirDeleteResult result = DeleteDirectoryIfEmpty(target);
  if (result == DirDeleteResult::kDeleted) {
    const kit::PathName product_dir = target.DirName();
    if (HasDirectory(product_dir)) {
      result = DeleteDirectoryIfEmpty(product_dir);
      if (result == DirDeleteResult::kDeleted) {
        const kit::PathName company_dir = product_dir.DirName();
        result = HasDirectory(company_dir) ? DeleteDirectoryIfEmpty(company_dir)
                                           : DirDeleteResult::kDeleted;
      }
    }
  }
  return result == DirDeleteResult::kNotEmpty ? DirDeleteResult::kDeleted
                                              : result;
}

}  // namespace installer
