#include "kit/win/file_util.h"

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "absl/strings/str_format.h"
#include "kit/string_conversions.h"
#include "kit/win/directory_walker.h"
#include "kit/win/path_acl.h"
#include "kit/win/user_rights.h"
#include "kit/win/windows_paths.h"

namespace kit {
namespace {

constexpr int kUniqueNameAttempts = 100;

// 64 random bits as hex text, for names nobody else will pick.
std::wstring RandomHex() {
  std::random_device random;
  const uint64_t value = (uint64_t{random()} << 32) | random();
  return ASCIIToWide(absl::StrFormat("%016x", value));
}

// Deletes a file, a link or an empty directory without following anything.
bool RemoveEntry(const PathName& path, DWORD attributes) {
  const wchar_t* name = path.value().c_str();
  auto remove = [&] {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? ::RemoveDirectoryW(name)
                                                   : ::DeleteFileW(name);
  };
  if (remove()) return true;
  DWORD error = ::GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
    return true;
  if (error == ERROR_ACCESS_DENIED && (attributes & FILE_ATTRIBUTE_READONLY) &&
      ::SetFileAttributesW(name, attributes & ~FILE_ATTRIBUTE_READONLY)) {
    if (remove()) return true;
    error = ::GetLastError();
  }
  ::SetLastError(error);
  return false;
}

}  // namespace

bool PathExists(const PathName& path) {
  return ::GetFileAttributesW(path.value().c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool DirectoryExists(const PathName& path) {
  const DWORD attributes = ::GetFileAttributesW(path.value().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateDirectoryAndGetError(const PathName& path, FileError* error) {
  auto fail = [&](DWORD code) {
    if (error) *error = FileErrorFromSystemError(code);
    ::SetLastError(code);
    return false;
  };
  const DWORD attributes = ::GetFileAttributesW(path.value().c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return true;
    return fail(ERROR_ALREADY_EXISTS);
  }
  const PathName parent = path.DirName();
  if (parent == path || parent.value() == L".") {
    // A root or a bare name that does not exist cannot be made from its parent.
    if (::CreateDirectoryW(path.value().c_str(), nullptr)) return true;
    return fail(::GetLastError());
  }
  if (!CreateDirectoryAndGetError(parent, error)) return false;
  if (::CreateDirectoryW(path.value().c_str(), nullptr)) return true;
  const DWORD code = ::GetLastError();
  // Someone else may have made it in the meantime; that is as good.
  if (DirectoryExists(path)) return true;
  return fail(code);
}

bool CreateTemporaryDirInDir(const PathName& base_dir, std::wstring_view prefix,
                             PathName* new_dir, const wchar_t* descriptor) {
  for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
    const PathName candidate =
        base_dir.Append(std::wstring(prefix) + RandomHex());
    const bool created =
        descriptor
            ? GetPathAcl().CreateDirectoryWithDescriptor(candidate, descriptor)
            : ::CreateDirectoryW(candidate.value().c_str(), nullptr) != FALSE;
    if (created) {
      *new_dir = candidate;
      return true;
    }
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

bool CreateNewTempDirectory(std::wstring_view prefix, PathName* new_dir) {
  UserRights& rights = GetUserRights();
  const int key = rights.IsUserAnAdmin() && !rights.HasSplitToken()
                      ? PATH_SYSTEM_TEMP
                      : PATH_TEMP_DIR;
  PathName base;
  if (!GetPathLookup().Get(key, &base)) {
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  return CreateTemporaryDirInDir(base, prefix, new_dir);
}

bool CreateTemporaryFileInDir(const PathName& dir, PathName* temp_file) {
  for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
    const PathName candidate = dir.Append(RandomHex() + L".tmp");
    HANDLE file =
        ::CreateFileW(candidate.value().c_str(), GENERIC_WRITE, 0, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      ::CloseHandle(file);
      *temp_file = candidate;
      return true;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

bool RemoveFile(const PathName& path) {
  const DWORD attributes = ::GetFileAttributesW(path.value().c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return RemoveEntry(path, attributes);
}

bool RemoveTree(const PathName& path) {
  const DWORD root_attributes = ::GetFileAttributesW(path.value().c_str());
  if (root_attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  DWORD first_error = 0;
  auto note = [&first_error](bool ok) {
    if (!ok && first_error == 0) first_error = ::GetLastError();
  };
  // Depth first without recursion, so that no tree depth can exhaust the stack:
  // a directory is listed when first met and removed once everything below it
  // has been handled.
  struct Pending {
    PathName path;
    DWORD attributes;
    bool listed;
  };
  std::vector<Pending> stack = {{path, root_attributes, false}};
  while (!stack.empty()) {
    Pending& top = stack.back();
    const bool is_real_directory =
        (top.attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(top.attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (!is_real_directory || top.listed) {
      note(RemoveEntry(top.path, top.attributes));
      stack.pop_back();
      continue;
    }
    top.listed = true;
    const PathName dir = top.path;
    DirectoryWalker walker(
        dir, /*recursive=*/false,
        DirectoryWalker::FILES | DirectoryWalker::DIRECTORIES);
    std::vector<Pending> children;
    for (PathName child = walker.Next(); !child.empty();
         child = walker.Next()) {
      children.push_back({child, walker.find_data().dwFileAttributes, false});
    }
    if (walker.error() != 0 && first_error == 0) first_error = walker.error();
    for (Pending& child : children) stack.push_back(std::move(child));
  }
  if (first_error != 0) {
    ::SetLastError(first_error);
    return false;
  }
  return true;
}

bool GetFileInfo(const PathName& path, FileInfo* info) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.value().c_str(), GetFileExInfoStandard,
                              &data))
    return false;
  info->attributes = data.dwFileAttributes;
  info->is_directory = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
  info->is_reparse_point = data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
  info->size =
      (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  const uint64_t ticks = (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                         data.ftLastWriteTime.dwLowDateTime;
  info->last_modified = static_cast<int64_t>(ticks / 10);
  return true;
}

PathName MakeAbsoluteFilePath(const PathName& path) {
  if (path.empty()) return PathName();
  std::wstring full(MAX_PATH, L'\0');
  // The current directory may change between the call that sizes the buffer
  // and the one that fills it, so the size is asked again until it fits.
  for (;;) {
    const DWORD length = ::GetFullPathNameW(path.value().c_str(),
                                            static_cast<DWORD>(full.size()),
                                            full.data(), nullptr);
    if (length == 0) return PathName();
    if (length < full.size()) {
      full.resize(length);
      return PathName(full);
    }
    full.resize(length);
  }
}

}  // namespace kit
