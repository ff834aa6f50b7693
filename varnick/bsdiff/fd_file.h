#ifndef VARNICK_BSDIFF_FD_FILE_H_
#define VARNICK_BSDIFF_FD_FILE_H_

#include <cstdint>

#include "varnick/bsdiff/bsdiff_apply.h"

namespace varnick {

// A file used through the C run time's descriptor calls, shared with other
// openers for reading and writing; closed when the object goes away.
class FdFile : public BsdiffStream {
 public:
  // Opens an existing file for binary reading.
  static FdFile OpenForReading(const wchar_t* path);
  // Creates or truncates a file for binary writing; a new file stays writable
  // once closed.
  static FdFile CreateForWriting(const wchar_t* path);

  FdFile(FdFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FdFile& operator=(FdFile&&) = delete;
  ~FdFile() override;

  bool is_valid() const { return fd_ >= 0; }

  int64_t Read(void* buffer, uint32_t count) override;
  int64_t Write(const void* buffer, uint32_t count) override;
  bool GetSize(uint64_t* size) override;

 private:
  explicit FdFile(int fd) : fd_(fd) {}

  int fd_;
};

}  // namespace varnick

#endif  // VARNICK_BSDIFF_FD_FILE_H_
