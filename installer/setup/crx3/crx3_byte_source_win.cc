#include "installer/setup/crx3/crx3_byte_source.h"

#include <windows.h>

#include <algorithm>

namespace installer {

namespace {

class WinFileCrxByteSource : public CrxByteSource {
 public:
  WinFileCrxByteSource(HANDLE file, uint64_t size) : file_(file), size_(size) {}
  WinFileCrxByteSource(const WinFileCrxByteSource&) = delete;
  WinFileCrxByteSource& operator=(const WinFileCrxByteSource&) = delete;
  ~WinFileCrxByteSource() override { ::CloseHandle(file_); }

  uint64_t Size() const override { return size_; }

  bool Read(std::span<uint8_t> buffer, size_t* bytes_read) override {
    const DWORD wanted =
        static_cast<DWORD>(std::min<size_t>(buffer.size(), MAXDWORD));
    DWORD got = 0;
    const bool ok =
        ::ReadFile(file_, buffer.data(), wanted, &got, nullptr) != FALSE;
    *bytes_read = ok ? got : 0;
    return ok;
  }

 private:
  HANDLE file_;
  uint64_t size_;
};

}  // namespace

std::unique_ptr<CrxByteSource> OpenCrxFile(const std::wstring& path) {
  // Others may read the package meanwhile, but nobody may change it under the
  // checks.
  HANDLE file =
      ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file, &size) || ::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    return nullptr;
  }
  return std::make_unique<WinFileCrxByteSource>(
      file, static_cast<uint64_t>(size.QuadPart));
}

}  // namespace installer
