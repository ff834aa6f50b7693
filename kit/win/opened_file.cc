#include "kit/win/opened_file.h"

#include <utility>

#include "kit/logging.h"

namespace kit {
namespace {

DWORD Disposition(uint32_t flags) {
  constexpr uint32_t kHowToOpen =
      OpenedFile::FLAG_OPEN | OpenedFile::FLAG_CREATE |
      OpenedFile::FLAG_OPEN_ALWAYS | OpenedFile::FLAG_CREATE_ALWAYS |
      OpenedFile::FLAG_OPEN_TRUNCATED;
  switch (flags & kHowToOpen) {
    case OpenedFile::FLAG_OPEN:
      return OPEN_EXISTING;
    case OpenedFile::FLAG_CREATE:
      return CREATE_NEW;
    case OpenedFile::FLAG_OPEN_ALWAYS:
      return OPEN_ALWAYS;
    case OpenedFile::FLAG_CREATE_ALWAYS:
      return CREATE_ALWAYS;
    case OpenedFile::FLAG_OPEN_TRUNCATED:
      CHECK(flags & OpenedFile::FLAG_WRITE);
      return TRUNCATE_EXISTING;
  }
  LOG(FATAL) << "OpenedFile needs exactly one way to open, flags 0x" << std::hex
             << flags;
  return 0;
}

OVERLAPPED AtOffset(int64_t offset) {
  OVERLAPPED overlapped = {};
  overlapped.Offset = static_cast<DWORD>(offset);
  overlapped.OffsetHigh =
      static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return overlapped;
}

}  // namespace

OpenedFile::OpenedFile(const PathName& path, uint32_t flags) {
  Initialize(path, flags);
}

OpenedFile::OpenedFile(HANDLE handle)
    : handle_(handle == nullptr ? INVALID_HANDLE_VALUE : handle),
      error_details_(IsValid() ? FileError::kOk : FileError::kFailed) {}

OpenedFile::OpenedFile(OpenedFile&& other) noexcept
    : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)),
      error_details_(other.error_details_) {}

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    error_details_ = other.error_details_;
  }
  return *this;
}

OpenedFile::~OpenedFile() { Close(); }

void OpenedFile::Initialize(const PathName& path, uint32_t flags) {
  Close();
  DWORD access = 0;
  if (flags & FLAG_READ) access |= GENERIC_READ;
  if (flags & FLAG_WRITE) access |= GENERIC_WRITE;
  if (flags & (FLAG_CAN_DELETE_ON_CLOSE | FLAG_DELETE_ON_CLOSE))
    access |= DELETE;
  DWORD sharing = 0;
  if (!(flags & FLAG_EXCLUSIVE_READ)) sharing |= FILE_SHARE_READ;
  if (!(flags & FLAG_EXCLUSIVE_WRITE)) sharing |= FILE_SHARE_WRITE;
  if (flags & FLAG_SHARE_DELETE) sharing |= FILE_SHARE_DELETE;
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  if (flags & FLAG_SEQUENTIAL_SCAN) attributes |= FILE_FLAG_SEQUENTIAL_SCAN;
  if (flags & FLAG_DELETE_ON_CLOSE) attributes |= FILE_FLAG_DELETE_ON_CLOSE;
  handle_ = ::CreateFileW(path.value().c_str(), access, sharing, nullptr,
                          Disposition(flags), attributes, nullptr);
  error_details_ =
      IsValid() ? FileError::kOk : FileErrorFromSystemError(::GetLastError());
}

void OpenedFile::Close() {
  if (IsValid()) {
    // Closing must not disturb the last error a caller is about to report.
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle_);
    ::SetLastError(error);
    handle_ = INVALID_HANDLE_VALUE;
  }
}

int OpenedFile::Read(int64_t offset, char* data, int size) {
  if (!IsValid() || offset < 0 || size < 0) return -1;
  OVERLAPPED overlapped = AtOffset(offset);
  DWORD read = 0;
  if (::ReadFile(handle_, data, static_cast<DWORD>(size), &read, &overlapped)) {
    return static_cast<int>(read);
  }
  return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

int OpenedFile::Write(int64_t offset, const char* data, int size) {
  if (!IsValid() || offset < 0 || size < 0) return -1;
  OVERLAPPED overlapped = AtOffset(offset);
  DWORD written = 0;
  if (!::WriteFile(handle_, data, static_cast<DWORD>(size), &written,
                   &overlapped))
    return -1;
  return static_cast<int>(written);
}

int OpenedFile::WriteAtCurrentPos(const char* data, int size) {
  if (!IsValid() || size < 0) return -1;
  DWORD written = 0;
  if (!::WriteFile(handle_, data, static_cast<DWORD>(size), &written, nullptr))
    return -1;
  return static_cast<int>(written);
}

int64_t OpenedFile::GetLength() const {
  LARGE_INTEGER size;
  if (!IsValid() || !::GetFileSizeEx(handle_, &size)) return -1;
  return size.QuadPart;
}

bool OpenedFile::SetLength(int64_t length) {
  if (!IsValid() || length < 0) return false;
  FILE_END_OF_FILE_INFO info = {};
  info.EndOfFile.QuadPart = length;
  return ::SetFileInformationByHandle(handle_, FileEndOfFileInfo, &info,
                                      sizeof(info)) != 0;
}

bool OpenedFile::DeleteOnClose(bool delete_on_close) {
  if (!IsValid()) return false;
  FILE_DISPOSITION_INFO info = {};
  info.DeleteFile = delete_on_close ? TRUE : FALSE;
  return ::SetFileInformationByHandle(handle_, FileDispositionInfo, &info,
                                      sizeof(info)) != 0;
}

OpenedFile OpenedFile::Duplicate() const {
  HANDLE copy = INVALID_HANDLE_VALUE;
  if (!IsValid() ||
      !::DuplicateHandle(::GetCurrentProcess(), handle_, ::GetCurrentProcess(),
                         &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return OpenedFile();
  }
  return OpenedFile(copy);
}

}  // namespace kit
