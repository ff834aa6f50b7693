#ifndef VARNICK_MAPPED_PATCH_FILES_WIN_H_
#define VARNICK_MAPPED_PATCH_FILES_WIN_H_

// Memory-mapped views of the three files of one Varnick apply: the patch and
// the old file read-only, the new file writable and deleted unless kept.

#include <windows.h>

#include <cstdint>
#include <string>

#include "kit/byte_cursor.h"
#include "kit/win/mapped_file.h"
#include "kit/win/opened_file.h"

namespace varnick {

// A read-only view of a whole opened file, which it takes over. An empty file
// cannot be mapped.
class MappedInputFile {
 public:
  explicit MappedInputFile(kit::OpenedFile file);
  MappedInputFile(const MappedInputFile&) = delete;
  MappedInputFile& operator=(const MappedInputFile&) = delete;

  bool HasError() const { return !error_.empty() || !view_.IsValid(); }
  const std::string& error() const { return error_; }
  kit::ConstByteRange region() const { return {view_.data(), view_.length()}; }

 private:
  std::string error_;
  kit::MappedFile view_;
};

// A writable view of a new file of known size, which it takes over. The file is
// extended to that size and marked for deletion when its last handle closes, so
// that it vanishes unless Keep() is called.
class MappedOutputFile {
 public:
  MappedOutputFile(const std::wstring& path, kit::OpenedFile file,
                   uint64_t size);
  MappedOutputFile(const MappedOutputFile&) = delete;
  MappedOutputFile& operator=(const MappedOutputFile&) = delete;
  ~MappedOutputFile();

  bool HasError() const { return !error_.empty() || view_ == nullptr; }
  const std::string& error() const { return error_; }
  kit::MutableByteRange region() const {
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
  kit::OpenedFile file_;
  kit::OpenedFile disposition_file_;  // A duplicate through which the mark is
                                      // set and cleared.
  HANDLE mapping_ = nullptr;
  void* view_ = nullptr;
  size_t size_ = 0;
  DeleteState delete_state_ = DeleteState::kNotArmed;
};

}  // namespace varnick

#endif  // VARNICK_MAPPED_PATCH_FILES_WIN_H_
