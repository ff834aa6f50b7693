#include "installer/setup/file_removal/product_files_win.h"

#include <optional>
#include <string>

#include "installer/setup/file_removal/close_browser_processes_win.h"
#include "installer/setup/file_removal/empty_directories_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/file_items/file_system_win.h"
#include "installer/util/file_items/self_cleaning_temp_dir_win.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/directory_walker.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

constexpr wchar_t kInstallTempDir[] = L"Temp";

bool SamePath(const kit::PathName& a, const kit::PathName& b) {
  const std::vector<std::wstring> a_parts = a.GetComponents();
  const std::vector<std::wstring> b_parts = b.GetComponents();
  if (a_parts.size() != b_parts.size()) return false;
  for (size_t i = 0; i < a_parts.size(); ++i) {
    if (!kit::EqualsCaseInsensitiveASCII(a_parts[i], b_parts[i])) return false;
  }
  return true;
}

// The running setup's directory and the directories above it stay until the
// installer files are removed at the end of the uninstall.
bool IsOnTheWayToSetup(const kit::PathName& entry,
                       const kit::PathName& installer_dir) {
  return SamePath(entry, installer_dir) || entry.IsParent(installer_dir) ||
         installer_dir.IsParent(entry);
}

void DeleteInstallTempDir(const kit::PathName& target) {
  const kit::PathName parent = target.DirName();
  const kit::PathName temp_dir = parent.Append(kInstallTempDir);
  if (!kit::DirectoryExists(temp_dir)) return;
  SelfCleaningTempDir temp;
  if (!temp.Initialize(parent, kInstallTempDir) || !temp.Delete())
    LOG(ERROR) << "Failed to delete temp dir " << temp_dir.value();
}

}  // namespace

bool DeleteTreskFilesAndFolders(const InstallerState& installer_state,
                                const kit::PathName& setup_path) {
  const kit::PathName& target = installer_state.target_path();
  if (target.empty()) {
    LOG(ERROR) << "DeleteTreskFilesAndFolders: no installation destination "
               << "path.";
    return false;
  }
  DeleteInstallTempDir(target);

  std::optional<kit::PathName> installer_dir;
  if (target.IsParent(setup_path)) installer_dir = setup_path.DirName();

  FileSystem& fs = GetFileSystem();
  kit::DirectoryWalker walker(
      target, /*recursive=*/true,
      kit::DirectoryWalker::FILES | kit::DirectoryWalker::DIRECTORIES);
  for (kit::PathName entry = walker.Next(); !entry.empty();
       entry = walker.Next()) {
    if (installer_dir && IsOnTheWayToSetup(entry, *installer_dir)) continue;
    VLOG(1) << "Deleting install path " << entry.value();
    if (fs.RemoveTree(entry)) continue;
    LOG(ERROR) << "Failed to delete path (1st try): " << entry.value();
    CloseBrowserProcesses(target);
    if (!fs.RemoveTree(entry)) {
      LOG(ERROR) << "Failed to delete path (2nd try): " << entry.value();
      return false;
    }
  }
  return true;
}

void DeleteUserDataDirectory(const kit::PathName& user_data_dir) {
  VLOG(1) << "Deleting user profile " << user_data_dir.value();
  if (!GetFileSystem().RemoveTree(user_data_dir)) {
    LOG(ERROR) << "Failed to delete user profile dir: "
               << user_data_dir.value();
  }
  const kit::PathName product_dir = user_data_dir.DirName();
  if (!product_dir.empty() &&
      DeleteDirectoryIfEmpty(product_dir) == DirDeleteResult::kDeleted) {
    const kit::PathName company_dir = product_dir.DirName();
    if (!company_dir.empty()) DeleteDirectoryIfEmpty(company_dir);
  }
}

}  // namespace installer
