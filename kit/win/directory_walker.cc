#include "kit/win/directory_walker.h"

#include <shlwapi.h>

#include <utility>

namespace kit {
namespace {

bool IsDotOrDotDot(const wchar_t* name) {
  return name[0] == L'.' &&
         (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

}  // namespace

DirectoryWalker::DirectoryWalker(const PathName& root, bool recursive,
                                 int kinds, std::wstring pattern)
    : recursive_(recursive), kinds_(kinds), pattern_(std::move(pattern)) {
  pending_.push_back(root);
}

DirectoryWalker::~DirectoryWalker() {
  if (find_ != INVALID_HANDLE_VALUE) ::FindClose(find_);
}

void DirectoryWalker::RecordError(DWORD error) {
  if (error_ == 0) error_ = error;
}

int64_t DirectoryWalker::GetSize() const {
  return (static_cast<int64_t>(find_data_.nFileSizeHigh) << 32) |
         find_data_.nFileSizeLow;
}

PathName DirectoryWalker::Next() {
  for (;;) {
    if (find_ == INVALID_HANDLE_VALUE) {
      if (pending_.empty()) return PathName();
      current_dir_ = std::move(pending_.back());
      pending_.pop_back();
      // Every name is fetched so that subdirectories are found; the pattern is
      // applied below.
      find_ = ::FindFirstFileExW(current_dir_.Append(L"*").value().c_str(),
                                 FindExInfoBasic, &find_data_,
                                 FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_LARGE_FETCH);
      if (find_ == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES)
          RecordError(error);
        continue;
      }
    } else if (!::FindNextFileW(find_, &find_data_)) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_NO_MORE_FILES) RecordError(error);
      ::FindClose(find_);
      find_ = INVALID_HANDLE_VALUE;
      continue;
    }
    if (IsDotOrDotDot(find_data_.cFileName)) continue;
    const PathName path = current_dir_.Append(find_data_.cFileName);
    if (IsDirectory()) {
      if (recursive_ && !IsReparsePoint()) pending_.push_back(path);
      if (!(kinds_ & DIRECTORIES)) continue;
    } else if (!(kinds_ & FILES)) {
      continue;
    }
    if (pattern_ != L"*" &&
        !::PathMatchSpecW(find_data_.cFileName, pattern_.c_str()))
      continue;
    return path;
  }
}

}  // namespace kit
