#include "varnick/mapped_patch_files_win.h"

#include <utility>

namespace varnick {

MappedInputFile::MappedInputFile(kit::OpenedFile file) {
  if (!file.IsValid()) {
    error_ = "Invalid file.";
    return;
  }
  // An empty file has nothing to read; it counts as unmappable.
  if (!view_.Initialize(std::move(file)) || view_.length() == 0) {
    error_ = "Can't map file to memory.";
  }
}

MappedOutputFile::MappedOutputFile(const std::wstring& path,
                                   kit::OpenedFile file, uint64_t size)
    : path_(path), file_(std::move(file)) {
  if (!file_.IsValid()) {
    error_ = "Invalid file.";
    return;
  }
  disposition_file_ = file_.Duplicate();
  if (disposition_file_.DeleteOnClose(true)) {
    delete_state_ = DeleteState::kArmed;
  } else {
    error_ = "Failed to mark file for delete-on-close.";
  }
  // The mapping extends the file to `size`; a size of 0 cannot be mapped.
  if (size <= static_cast<uint64_t>(SIZE_MAX)) {
    mapping_ = CreateFileMappingW(file_.handle(), nullptr, PAGE_READWRITE,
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
  if (delete_state_ == DeleteState::kArmed &&
      !disposition_file_.DeleteOnClose(false)) {
    error_ = "Failed to prevent deletion of file.";
    return false;
  }
  delete_state_ = DeleteState::kKept;
  return true;
}

}  // namespace varnick
