#include "varnick/mapped_patch_files.h"

#include <utility>

namespace varnick {

namespace {

bool IsValid(const ScopedFile& file) {
  return file && file.get() != INVALID_HANDLE_VALUE;
}

bool SetDeleteOnClose(HANDLE file, bool delete_on_close) {
  FILE_DISPOSITION_INFO info = {};
  info.DeleteFile = delete_on_close ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &info,
                                    sizeof(info)) != FALSE;
}

}  // namespace

MappedInputFile::MappedInputFile(ScopedFile file) : file_(std::move(file)) {
  if (!IsValid(file_)) {
    error_ = "Invalid file.";
    return;
  }
  LARGE_INTEGER size = {};
  // A mapping of an empty file fails, as it should: there is nothing to read.
  if (GetFileSizeEx(file_.get(), &size) &&
      static_cast<uint64_t>(size.QuadPart) <= static_cast<uint64_t>(SIZE_MAX)) {
    mapping_ =
        CreateFileMappingW(file_.get(), nullptr, PAGE_READONLY, 0, 0, nullptr);
  }
  if (mapping_ != nullptr)
    view_ = MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0);
  if (view_ == nullptr) {
    error_ = "Can't map file to memory.";
    return;
  }
  size_ = static_cast<size_t>(size.QuadPart);
}

MappedInputFile::~MappedInputFile() {
  if (view_ != nullptr) UnmapViewOfFile(view_);
  if (mapping_ != nullptr) CloseHandle(mapping_);
}

MappedOutputFile::MappedOutputFile(const std::wstring& path, ScopedFile file,
                                   uint64_t size)
    : path_(path), file_(std::move(file)) {
  if (!IsValid(file_)) {
    error_ = "Invalid file.";
    return;
  }
  HANDLE duplicate = INVALID_HANDLE_VALUE;
  if (DuplicateHandle(GetCurrentProcess(), file_.get(), GetCurrentProcess(),
                      &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    disposition_handle_.reset(duplicate);
  }
  if (IsValid(disposition_handle_) &&
      SetDeleteOnClose(disposition_handle_.get(), true)) {
    delete_state_ = DeleteState::kArmed;
  } else {
    error_ = "Failed to mark file for delete-on-close.";
  }
  // The mapping extends the file to `size`; a size of 0 cannot be mapped.
  if (size <= static_cast<uint64_t>(SIZE_MAX)) {
    mapping_ = CreateFileMappingW(file_.get(), nullptr, PAGE_READWRITE,
                                  static_cast<DWORD>(size >> 32),
                                  static_cast<DWORD>(size), nullptr);
  }
  if (mapping_ != nullptr) {
    view_ = MapViewOfFile(mapping_, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0,
                          static_cast<SIZE_T>(size));
  }
  if (view_ == nullptr) {
    error_ = "Can't map file to memory.";
    return;
  }
  size_ = static_cast<size_t>(size);
}

MappedOutputFile::~MappedOutputFile() {
  if (view_ != nullptr) UnmapViewOfFile(view_);
  if (mapping_ != nullptr) CloseHandle(mapping_);
}

bool MappedOutputFile::Keep() {
  if (delete_state_ == DeleteState::kArmed) {
    if (!SetDeleteOnClose(disposition_handle_.get(), false)) {
      error_ = "Failed to prevent deletion of file.";
      return false;
    }
  }
  delete_state_ = DeleteState::kKept;
  return true;
}

}  // namespace varnick
