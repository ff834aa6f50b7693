#include "kit/win/mapped_file.h"

#include <utility>

namespace kit {

MappedFile::~MappedFile() { Reset(); }

void MappedFile::Reset() {
  const DWORD error =
      ::GetLastError();  // A failed Initialize reports its own error.
  if (data_) ::UnmapViewOfFile(data_);
  if (mapping_) ::CloseHandle(mapping_);
  data_ = nullptr;
  mapping_ = nullptr;
  length_ = 0;
  valid_ = false;
  file_.Close();
  ::SetLastError(error);
}

bool MappedFile::Initialize(const PathName& path) {
  return Initialize(OpenedFile(path, OpenedFile::FLAG_OPEN |
                                         OpenedFile::FLAG_READ |
                                         OpenedFile::FLAG_EXCLUSIVE_WRITE));
}

bool MappedFile::Initialize(OpenedFile file) {
  Reset();
  if (!file.IsValid()) return false;
  const int64_t length = file.GetLength();
  if (length < 0 || static_cast<uint64_t>(length) > SIZE_MAX) return false;
  file_ = std::move(file);
  if (length > 0) {
    mapping_ = ::CreateFileMappingW(file_.handle(), nullptr, PAGE_READONLY, 0,
                                    0, nullptr);
    if (!mapping_) {
      Reset();
      return false;
    }
    data_ = static_cast<const uint8_t*>(
        ::MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0));
    if (!data_) {
      Reset();
      return false;
    }
  }
  length_ = static_cast<size_t>(length);
  valid_ = true;
  return true;
}

}  // namespace kit
