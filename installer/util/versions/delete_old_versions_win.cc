#include "installer/util/versions/delete_old_versions_win.h"

#include <windows.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "installer/util/file_items/file_system_win.h"
#include "installer/util/product_paths/install_file_names.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/version_number.h"
#include "kit/win/directory_walker.h"
#include "kit/win/module_version_info.h"
#include "kit/win/opened_file.h"

namespace installer {
namespace {

constexpr wchar_t kOldBrowserExePattern[] = L"old_tresk*.exe";

// While this handle is open nobody else can read or write the file, so no
// process can be running or loading it, yet the file can still be deleted.
constexpr uint32_t kLockFlags =
    kit::OpenedFile::FLAG_OPEN | kit::OpenedFile::FLAG_READ |
    kit::OpenedFile::FLAG_EXCLUSIVE_READ |
    kit::OpenedFile::FLAG_EXCLUSIVE_WRITE | kit::OpenedFile::FLAG_SHARE_DELETE;

using OldExecutables = std::map<std::wstring, std::vector<kit::PathName>>;

bool IsVersionDirectoryName(const std::wstring& name) {
  const kit::VersionNumber version(kit::WideToUTF8(name));
  return version.IsValid() && version.components().size() == 4;
}

// The names of the version directories directly inside `install_dir`.
std::set<std::wstring> FindVersionDirectories(
    const kit::PathName& install_dir) {
  std::set<std::wstring> names;
  kit::DirectoryWalker walker(install_dir, /*recursive=*/false,
                              kit::DirectoryWalker::DIRECTORIES);
  for (kit::PathName dir = walker.Next(); !dir.empty(); dir = walker.Next()) {
    std::wstring name = dir.BaseName().value();
    if (IsVersionDirectoryName(name)) names.insert(std::move(name));
  }
  return names;
}

// Without the directory of a browser executable among them, the one in use
// cannot be told apart from the old ones, and deleting any could destroy the
// installed browser.
bool NamesVersionDirectory(const kit::PathName& exe, const std::wstring& name,
                           const std::set<std::wstring>& version_dirs) {
  if (version_dirs.count(name)) return true;
  LOG(ERROR) << "Not deleting old versions: the version of " << exe.value()
             << " names no version directory.";
  return false;
}

OldExecutables FindOldExecutables(const kit::PathName& install_dir) {
  OldExecutables executables;
  kit::DirectoryWalker walker(install_dir, /*recursive=*/false,
                              kit::DirectoryWalker::FILES,
                              kOldBrowserExePattern);
  for (kit::PathName exe = walker.Next(); !exe.empty(); exe = walker.Next())
    executables[GetExecutableVersionDirName(exe).value()].push_back(exe);
  return executables;
}

bool IsCodeFile(const kit::PathName& path) {
  const std::wstring extension = path.Extension();
  return kit::EqualsCaseInsensitiveASCII(extension, L".exe") ||
         kit::EqualsCaseInsensitiveASCII(extension, L".dll");
}

// The locked files of one version and their handles, released together.
class VersionLocks {
 public:
  explicit VersionLocks(const kit::PathName& version_dir)
      : version_dir_(version_dir) {}

  // False, with the warning, when `file` is in use.
  bool Lock(const kit::PathName& file) {
    kit::OpenedFile lock(file, kLockFlags);
    if (!lock.IsValid()) {
      LOG(WARNING) << "Failed to delete old version " << version_dir_.value()
                   << " because " << file.value() << " is in use.";
      return false;
    }
    files_.push_back(file);
    locks_.push_back(std::move(lock));
    return true;
  }

  // Deletes every locked file; they vanish once the locks are released.
  bool DeleteLockedFiles() {
    bool success = true;
    for (const kit::PathName& file : files_) {
      if (!GetFileSystem().DeleteOneFile(file)) {
        PLOG(ERROR) << "Failed to delete locked file " << file.value();
        success = false;
      }
    }
    return success;
  }

  void Release() { locks_.clear(); }

 private:
  const kit::PathName version_dir_;
  std::vector<kit::PathName> files_;
  std::vector<kit::OpenedFile> locks_;
};

bool DeleteVersion(const kit::PathName& version_dir,
                   const std::vector<kit::PathName>& old_executables) {
  VersionLocks locks(version_dir);
  kit::DirectoryWalker walker(version_dir, /*recursive=*/true,
                              kit::DirectoryWalker::FILES);
  for (kit::PathName file = walker.Next(); !file.empty();
       file = walker.Next()) {
    if (IsCodeFile(file) && !locks.Lock(file)) return false;
  }
  for (const kit::PathName& exe : old_executables) {
    if (!locks.Lock(exe)) return false;
  }

  bool success = locks.DeleteLockedFiles();
  locks.Release();
  if (!GetFileSystem().RemoveTree(version_dir)) {
    PLOG(ERROR) << "Failed to delete version directory " << version_dir.value();
    success = false;
  }
  return success;
}

}  // namespace

bool DeleteOldVersions(const kit::PathName& install_dir) {
  const kit::PathName browser_exe = install_dir.Append(kBrowserExe);
  const kit::PathName pending_exe = install_dir.Append(kNewBrowserExe);
  const std::wstring current = GetExecutableVersionDirName(browser_exe).value();
  // A missing pending executable is the usual case: no update is waiting.
  const bool has_pending = GetFileSystem().Exists(pending_exe);
  const std::wstring pending =
      has_pending ? GetExecutableVersionDirName(pending_exe).value() : L"";

  std::set<std::wstring> old_directories = FindVersionDirectories(install_dir);
  if (!NamesVersionDirectory(browser_exe, current, old_directories) ||
      (has_pending &&
       !NamesVersionDirectory(pending_exe, pending, old_directories))) {
    return false;
  }
  old_directories.erase(current);
  old_directories.erase(pending);
  const OldExecutables old_executables = FindOldExecutables(install_dir);

  bool success = true;
  for (const std::wstring& name : old_directories) {
    if (old_executables.count(name)) continue;
    const kit::PathName dir = install_dir.Append(name);
    LOG(WARNING) << "Attempting to delete stray directory " << dir.value();
    if (!GetFileSystem().RemoveTree(dir)) {
      PLOG(ERROR) << "Failed to delete stray directory " << dir.value();
      success = false;
    }
  }

  for (const auto& [name, executables] : old_executables) {
    if (old_directories.count(name)) continue;
    for (const kit::PathName& exe : executables) {
      LOG(WARNING) << "Attempting to delete stray executable " << exe.value();
      if (!GetFileSystem().DeleteOneFile(exe)) {
        PLOG(ERROR) << "Failed to delete stray executable " << exe.value();
        success = false;
      }
    }
  }

  for (const std::wstring& name : old_directories) {
    const auto executables = old_executables.find(name);
    if (executables == old_executables.end()) continue;
    if (!DeleteVersion(install_dir.Append(name), executables->second))
      success = false;
  }
  return success;
}

kit::PathName GetExecutableVersionDirName(const kit::PathName& exe_path) {
  const std::unique_ptr<kit::ModuleVersionInfo> info =
      kit::ModuleVersionInfo::Create(exe_path);
  if (!info) return kit::PathName();
  return kit::PathName(info->GetStringValue(L"FileVersion"));
}

}  // namespace installer
