#ifndef KIT_WIN_OPENED_FILE_H_
#define KIT_WIN_OPENED_FILE_H_

#include <windows.h>

#include <cstdint>

#include "kit/file_error.h"
#include "kit/path_name.h"

namespace kit {

// An open file that owns its Windows handle and closes it when it goes away.
// The handle is the object's first member, so code that hands the object to a
// Windows call may take it from there; `handle()` is the ordinary way.
class OpenedFile {
 public:
  // Open flags. Exactly one of the first five (how to open) must be given.
  // Reading and writing are shared with others unless an exclusive flag says
  // otherwise; deleting is shared only with FLAG_SHARE_DELETE.
  enum Flags : uint32_t {
    // Open an existing file.
    FLAG_OPEN = 0x1,
    // Create a new file; fails when one exists.
    FLAG_CREATE = 0x2,
    // Open, creating when missing.
    FLAG_OPEN_ALWAYS = 0x4,
    // Create, replacing an existing file.
    FLAG_CREATE_ALWAYS = 0x8,
    // Open an existing file and empty it (needs FLAG_WRITE).
    FLAG_OPEN_TRUNCATED = 0x10,
    FLAG_READ = 0x20,
    FLAG_WRITE = 0x40,
    FLAG_EXCLUSIVE_READ = 0x100,
    FLAG_EXCLUSIVE_WRITE = 0x200,
    // Delete the file when its last handle closes, set as it opens
    // (FILE_FLAG_DELETE_ON_CLOSE): the file stays in place, and can still be
    // moved, until then, whereas DeleteOnClose makes it delete-pending at
    // once. Other handles to it must share deleting.
    FLAG_DELETE_ON_CLOSE = 0x2000,
    FLAG_SHARE_DELETE = 0x8000,
    FLAG_SEQUENTIAL_SCAN = 0x80000,
    // DELETE access, needed by DeleteOnClose.
    FLAG_CAN_DELETE_ON_CLOSE = 0x100000,
  };

  OpenedFile() = default;
  OpenedFile(const PathName& path, uint32_t flags);
  // Takes ownership of an open handle (INVALID_HANDLE_VALUE or null makes an
  // invalid file).
  explicit OpenedFile(HANDLE handle);
  OpenedFile(OpenedFile&& other) noexcept;
  OpenedFile& operator=(OpenedFile&& other) noexcept;
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  ~OpenedFile();

  // Closes any open handle and opens `path`; on failure the file is invalid and
  // error_details() tells why (the Win32 error stays the thread's last error).
  void Initialize(const PathName& path, uint32_t flags);

  bool IsValid() const { return handle_ != INVALID_HANDLE_VALUE; }
  FileError error_details() const { return error_details_; }
  HANDLE handle() const { return handle_; }
  void Close();

  // Positioned transfers of up to `size` bytes at `offset`; the current
  // position is not used. They return the number of bytes moved (fewer at the
  // end of the file), or -1.
  int Read(int64_t offset, char* data, int size);
  int Write(int64_t offset, const char* data, int size);
  // Transfers at, and advancing, the current position.
  int WriteAtCurrentPos(const char* data, int size);

  // The file's length, or -1.
  int64_t GetLength() const;
  bool SetLength(int64_t length);

  // Marks the file to be deleted when its last handle closes, or clears the
  // mark. Needs FLAG_CAN_DELETE_ON_CLOSE (or a handle with DELETE access).
  bool DeleteOnClose(bool delete_on_close);

  // A second handle to the same open file, with the same access.
  OpenedFile Duplicate() const;

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  FileError error_details_ = FileError::kFailed;
};

}  // namespace kit

#endif  // KIT_WIN_OPENED_FILE_H_
