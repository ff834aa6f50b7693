#ifndef INSTALLER_UTIL_ARCHIVE_ARCHIVE_UNPACK_DELEGATE_WIN_H_
#define INSTALLER_UTIL_ARCHIVE_ARCHIVE_UNPACK_DELEGATE_WIN_H_

#include <windows.h>

#include <optional>
#include <set>
#include <span>
#include <string>

#include "installer/util/archive/archive_unpack_status.h"
#include "installer/util/archive/seven_zip_reader.h"
#include "installer/util/archive/unbuffered_file_writer_win.h"
#include "kit/path_name.h"

namespace installer {

// Writes the entries the 7z reader hands over below a destination directory:
// every file through an UnbufferedFileWriter, which the reader decodes into
// buffer by buffer; every directory created once.
// Keeps the UnPackStatus of the first failure and the Win32 error behind it.
class ArchiveUnpackDelegate : public SevenZipDelegate {
 public:
  // `output_file`, when given, receives the full path of every file entry as it
  // starts.
  ArchiveUnpackDelegate(const kit::PathName& destination,
                        kit::PathName* output_file);
  ~ArchiveUnpackDelegate() override;

  void OnOpenError(SevenZipResult result) override;
  bool OnEntry(const SevenZipEntry& entry) override;
  std::span<uint8_t> EntrySpace() override;
  bool OnEntryBytes(size_t n) override;
  bool OnDirectory(const std::wstring& path) override;
  bool OnEntryDone(SevenZipResult result, const SevenZipEntry& entry) override;

  UnPackStatus status() const { return status_; }
  std::optional<DWORD> last_error() const { return last_error_; }

 private:
  // False (with the status set) when `path` may not be written below the
  // destination.
  bool CheckEntryPath(const std::wstring& path);
  bool EnsureDirectory(const kit::PathName& path);
  // Keeps the thread's last error, when there is one.
  void RecordLastError();

  const kit::PathName destination_;
  kit::PathName* const output_file_;
  std::set<kit::PathName> created_directories_;
  std::optional<DWORD> last_error_;
  std::optional<UnbufferedFileWriter> writer_;
  UnPackStatus status_ = UnpackSucceeded;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_ARCHIVE_ARCHIVE_UNPACK_DELEGATE_WIN_H_
