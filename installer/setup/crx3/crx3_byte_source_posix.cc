#include "installer/setup/crx3/crx3_byte_source.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/string_conversions.h"

namespace installer {

namespace {

class PosixFileCrxByteSource : public CrxByteSource {
 public:
  PosixFileCrxByteSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
  PosixFileCrxByteSource(const PosixFileCrxByteSource&) = delete;
  PosixFileCrxByteSource& operator=(const PosixFileCrxByteSource&) = delete;
  ~PosixFileCrxByteSource() override { ::close(fd_); }

  uint64_t Size() const override { return size_; }

  bool Read(std::span<uint8_t> buffer, size_t* bytes_read) override {
    ssize_t got;
    do {
      got = ::read(fd_, buffer.data(), buffer.size());
    } while (got < 0 && errno == EINTR);
    *bytes_read = got > 0 ? static_cast<size_t>(got) : 0;
    return got >= 0;
  }

 private:
  int fd_;
  uint64_t size_;
};

}  // namespace

std::unique_ptr<CrxByteSource> OpenCrxFile(const std::wstring& path) {
  const int fd = ::open(kit::WideToUTF8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixFileCrxByteSource>(
      fd, static_cast<uint64_t>(info.st_size));
}

}  // namespace installer
