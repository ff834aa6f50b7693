#include "varnick/bsdiff/fd_file.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

namespace varnick {

FdFile FdFile::OpenForReading(const wchar_t* path) {
  int fd = -1;
  if (_wsopen_s(&fd, path, _O_BINARY | _O_RDONLY, _SH_DENYNO, 0) != 0) fd = -1;
  return FdFile(fd);
}

FdFile FdFile::CreateForWriting(const wchar_t* path) {
  int fd = -1;
  if (_wsopen_s(&fd, path, _O_BINARY | _O_WRONLY | _O_CREAT | _O_TRUNC,
                _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0) {
    fd = -1;
  }
  return FdFile(fd);
}

FdFile::~FdFile() {
  if (fd_ >= 0) _close(fd_);
}

int64_t FdFile::Read(void* buffer, uint32_t count) {
  return _read(fd_, buffer, count);
}

int64_t FdFile::Write(const void* buffer, uint32_t count) {
  return _write(fd_, buffer, count);
}

bool FdFile::GetSize(uint64_t* size) {
  struct _stat64 status;
  if (_fstat64(fd_, &status) != 0 || status.st_size < 0) return false;
  *size = static_cast<uint64_t>(status.st_size);
  return true;
}

}  // namespace varnick
