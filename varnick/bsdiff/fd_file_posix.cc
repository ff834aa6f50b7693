#include "varnick/bsdiff/fd_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "kit/string_conversions.h"

namespace varnick {

FdFile FdFile::OpenForReading(const wchar_t* path) {
  return FdFile(open(kit::WideToUTF8(path).c_str(), O_RDONLY | O_CLOEXEC));
}

FdFile FdFile::CreateForWriting(const wchar_t* path) {
  return FdFile(open(kit::WideToUTF8(path).c_str(),
                     O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                     S_IRUSR | S_IWUSR));
}

FdFile::~FdFile() {
  if (fd_ >= 0) close(fd_);
}

int64_t FdFile::Read(void* buffer, uint32_t count) {
  return read(fd_, buffer, count);
}

int64_t FdFile::Write(const void* buffer, uint32_t count) {
  return write(fd_, buffer, count);
}

bool FdFile::GetSize(uint64_t* size) {
  struct stat status;
  if (fstat(fd_, &status) != 0 || status.st_size < 0) return false;
  *size = static_cast<uint64_t>(status.st_size);
  return true;
}

}  // namespace varnick
