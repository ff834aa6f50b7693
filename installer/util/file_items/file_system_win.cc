#include "installer/util/file_items/file_system_win.h"

#include "kit/win/directory_walker.h"

namespace installer {
namespace {

// The Win32 calls and kit facilities themselves.
class RealFileSystem : public FileSystem {
 public:
  bool MovePath(const kit::PathName& from, const kit::PathName& to,
                DWORD flags) override {
    return ::MoveFileExW(from.value().c_str(),
                         to.empty() ? nullptr : to.value().c_str(), flags);
  }
  bool CopyFileNoReplace(const kit::PathName& from,
                         const kit::PathName& to) override {
    return ::CopyFileW(from.value().c_str(), to.value().c_str(),
                       /*bFailIfExists=*/TRUE);
  }
  bool DeleteOneFile(const kit::PathName& path) override {
    return ::DeleteFileW(path.value().c_str());
  }
  bool RemoveEmptyDirectory(const kit::PathName& path) override {
    return ::RemoveDirectoryW(path.value().c_str());
  }
  bool MakeDirectory(const kit::PathName& path) override {
    return ::CreateDirectoryW(path.value().c_str(), nullptr);
  }
  bool MakeDirectories(const kit::PathName& path) override {
    return kit::CreateDirectoryAndGetError(path, nullptr);
  }
  bool MakeUniqueDirectory(const kit::PathName& parent,
                           kit::PathName* created) override {
    return kit::CreateTemporaryDirInDir(parent, L"", created);
  }
  DWORD GetAttributes(const kit::PathName& path) override {
    return ::GetFileAttributesW(path.value().c_str());
  }
  bool SetAttributes(const kit::PathName& path, DWORD attributes) override {
    return ::SetFileAttributesW(path.value().c_str(), attributes);
  }
  bool Exists(const kit::PathName& path) override {
    return kit::PathExists(path);
  }
  bool GetInfo(const kit::PathName& path, kit::FileInfo* info) override {
    return kit::GetFileInfo(path, info);
  }
  DWORD ListChildren(const kit::PathName& dir,
                     std::vector<Entry>* children) override {
    kit::DirectoryWalker walker(
        dir, /*recursive=*/false,
        kit::DirectoryWalker::FILES | kit::DirectoryWalker::DIRECTORIES);
    for (kit::PathName child = walker.Next(); !child.empty();
         child = walker.Next()) {
      children->push_back({child, walker.find_data().dwFileAttributes});
    }
    return walker.error();
  }
  bool RemoveTree(const kit::PathName& path) override {
    return kit::RemoveTree(path);
  }
  void Pause(DWORD milliseconds) override { ::Sleep(milliseconds); }
};

FileSystem* g_override = nullptr;

}  // namespace

FileSystem& GetRealFileSystem() {
  static RealFileSystem* real = new RealFileSystem;
  return *real;
}

FileSystem& GetFileSystem() {
  return g_override ? *g_override : GetRealFileSystem();
}

ScopedFileSystemOverride::ScopedFileSystemOverride(FileSystem* file_system)
    : previous_(g_override) {
  g_override = file_system;
}

ScopedFileSystemOverride::~ScopedFileSystemOverride() {
  g_override = previous_;
}

}  // namespace installer
