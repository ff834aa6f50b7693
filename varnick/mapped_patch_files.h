#ifndef VARNICK_MAPPED_PATCH_FILES_H_
#define VARNICK_MAPPED_PATCH_FILES_H_

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "varnick/byte_cursor.h"

namespace varnick {

struct FileHandleCloser {
  void operator()(HANDLE handle) const {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};
// An opened file's handle, closed with its owner; may hold
// INVALID_HANDLE_VALUE.
using ScopedFile = std::unique_ptr<void, FileHandleCloser>;

// A read-only view of a whole opened file, which it takes over. An empty file
// cannot be mapped.
class MappedInputFile {
 public:
  explicit MappedInputFile(ScopedFile file);
  MappedInputFile(const MappedInputFile&) = delete;
  MappedInputFile& operator=(const MappedInputFile&) = delete;
  ~MappedInputFile();

  bool HasError() const { return !error_.empty() || view_ == nullptr; }
  const std::string& error() const { return error_; }
  ConstByteRange region() const {
    return {static_cast<const uint8_t*>(view_), size_};
  }

 private:
  std::string error_;
  ScopedFile file_;
  HANDLE mapping_ = nullptr;
  void* view_ = nullptr;
  size_t size_ = 0;
};

// A writable view of a new file of known size, which it takes over. The file is
// extended to that size and marked for deletion when its last handle closes, so
// that it vanishes unless Keep() is called.
class MappedOutputFile {
 public:
  MappedOutputFile(const std::wstring& path, ScopedFile file, uint64_t size);
  MappedOutputFile(const MappedOutputFile&) = delete;
  MappedOutputFile& operator=(const MappedOutputFile&) = delete;
  ~MappedOutputFile();

  bool HasError() const { return !error_.empty() || view_ == nullptr; }
  const std::string& error() const { return error_; }
  MutableByteRange region() const {
    return {static_cast<uint8_t*>(view_), size_};
  }
  const std::wstring& path() const { return path_; }

  // Clears the deletion mark; false (with an error text) when the system
  // refuses.
  bool Keep();

 private:
  enum class DeleteState : uint32_t { kKept = 0, kArmed = 1, kNotArmed = 2 };

  std::string error_;
  std::wstring path_;
  ScopedFile file_;
  ScopedFile disposition_handle_;  // A duplicate through which the mark is set
                                   // and cleared.
  HANDLE mapping_ = nullptr;
  void* view_ = nullptr;
  size_t size_ = 0;
  DeleteState delete_state_ = DeleteState::kNotArmed;
};

}  // namespace varnick

#endif  // VARNICK_MAPPED_PATCH_FILES_H_
