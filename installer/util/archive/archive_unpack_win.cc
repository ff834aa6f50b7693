#include "installer/util/archive/archive_unpack_win.h"

#include <windows.h>

#include <optional>
#include <utility>

#include "installer/util/archive/archive_file_source.h"
#include "installer/util/archive/archive_unpack_delegate_win.h"
#include "installer/util/archive/seven_zip_reader.h"
#include "kit/logging.h"
#include "kit/win/opened_file.h"

namespace installer {
namespace {

UnPackStatus UnpackWithReader(ArchiveSource* source,
                              const kit::PathName& destination,
                              kit::PathName* output_file,
                              std::optional<DWORD>* last_error) {
  ArchiveUnpackDelegate delegate(destination, output_file);
  if (std::unique_ptr<SevenZipReader> reader =
          SevenZipReader::Create(source, &delegate)) {
    reader->Extract();
  }
  *last_error = delegate.last_error();
  return delegate.status();
}

// A full disk or a failing device shows in the Win32 error whatever step met
// it.
UnPackStatus MapFailure(UnPackStatus status, std::optional<DWORD> last_error) {
  if (last_error == ERROR_DISK_FULL) return UnpackDiskFull;
  if (last_error == ERROR_IO_DEVICE) return UnpackIoDeviceError;
  return status;
}

}  // namespace

UnPackStatus UnPackArchive(const kit::PathName& archive,
                           const kit::PathName& destination,
                           kit::PathName* output_file) {
  VLOG(1) << "Opening archive " << archive.value();
  kit::OpenedFile file(archive, kit::OpenedFile::FLAG_OPEN |
                                    kit::OpenedFile::FLAG_READ |
                                    kit::OpenedFile::FLAG_EXCLUSIVE_WRITE |
                                    kit::OpenedFile::FLAG_SHARE_DELETE);
  std::optional<DWORD> last_error;
  UnPackStatus status;
  if (!file.IsValid()) {
    last_error = ::GetLastError();
    status = file.error_details() == kit::FileError::kNotFound
                 ? UnpackArchiveNotFound
                 : UnpackArchiveOpenFailed;
    PLOG(ERROR) << "Unable to open install archive: " << archive.value();
  } else {
    VLOG(1) << "Uncompressing archive to path " << destination.value();
    ArchiveFileSource source(std::move(file));
    status = UnpackWithReader(&source, destination, output_file, &last_error);
    if (status == UnpackSucceeded) return UnpackSucceeded;
    ::SetLastError(last_error.value_or(0));
    PLOG(ERROR) << "Unable to uncompress archive: " << archive.value();
  }
  return MapFailure(status, last_error);
}

UnPackStatus UnPackArchiveFromMemory(const uint8_t* data, size_t size,
                                     const kit::PathName& destination,
                                     kit::PathName* output_file) {
  MemoryArchiveSource source(data, size);
  return UnPackArchiveFromSource(&source, destination, output_file);
}

UnPackStatus UnPackArchiveFromSource(ArchiveSource* source,
                                     const kit::PathName& destination,
                                     kit::PathName* output_file) {
  VLOG(1) << "Opening in-memory archive";
  std::optional<DWORD> last_error;
  UnPackStatus status;
  if (source->Size() == 0) {
    LOG(ERROR) << "Unable to open in-memory install archive";
    status = UnpackArchiveNotFound;
  } else {
    VLOG(1) << "Uncompressing archive to path " << destination.value();
    status = UnpackWithReader(source, destination, output_file, &last_error);
    if (status == UnpackSucceeded) return UnpackSucceeded;
    LOG(ERROR) << "Unable to uncompress in-memory archive; UnPackStatus = "
               << static_cast<int>(status);
  }
  return MapFailure(status, last_error);
}

}  // namespace installer
