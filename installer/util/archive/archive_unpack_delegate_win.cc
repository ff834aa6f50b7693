#include "installer/util/archive/archive_unpack_delegate_win.h"

#include <cstdint>
#include <utility>
#include <variant>

#include "installer/util/archive/archive_entry_path.h"
#include "kit/logging.h"
#include "kit/win/file_util.h"

namespace installer {

ArchiveUnpackDelegate::ArchiveUnpackDelegate(const kit::PathName& destination,
                                             kit::PathName* output_file)
    : destination_(destination), output_file_(output_file) {}

ArchiveUnpackDelegate::~ArchiveUnpackDelegate() = default;

void ArchiveUnpackDelegate::RecordLastError() {
  if (const DWORD error = ::GetLastError(); error != 0) last_error_ = error;
}

namespace {

// The status of a reader failure: out of memory and device errors are the same
// at open and for an entry; every other result gives `otherwise`.
UnPackStatus StatusForReaderFailure(SevenZipResult result,
                                    UnPackStatus otherwise) {
  switch (result) {
    case SevenZipResult::kOutOfMemory:
      return UnpackOutOfMemory;
    case SevenZipResult::kReadError:
      return UnpackIoDeviceError;
    default:
      return otherwise;
  }
}

}  // namespace

void ArchiveUnpackDelegate::OnOpenError(SevenZipResult result) {
  // Damaged or unsupported headers, and any result the reader may add later,
  // make the archive unreadable; only those keep the Win32 error.
  status_ = StatusForReaderFailure(result, UnpackArchiveUnreadable);
  if (status_ == UnpackArchiveUnreadable) RecordLastError();
}

bool ArchiveUnpackDelegate::CheckEntryPath(const std::wstring& path) {
  const kit::PathName entry_path(path);
  if (entry_path.ReferencesParent()) {
    PLOG(ERROR) << "Path contains a parent directory traversal which is not "
                   "allowed because it "
                   "could become a security issue: "
                << path;
  } else if (!IsSafeArchiveEntryPath(destination_, entry_path)) {
    PLOG(ERROR) << "Path is not a plain relative path below the destination, "
                   "which is not "
                   "allowed because it could become a security issue: "
                << path;
  } else {
    return true;
  }
  status_ = UnpackOutputFailed;
  return false;
}

bool ArchiveUnpackDelegate::OnEntry(const SevenZipEntry& entry) {
  if (!CheckEntryPath(entry.path)) return false;
  if (entry.size > static_cast<uint64_t>(INT64_MAX)) {
    LOG(ERROR) << "Entry " << entry.path << " claims an impossible size of "
               << entry.size;
    status_ = UnpackExtractFailed;
    return false;
  }
  const kit::PathName full_path = destination_.Append(entry.path);
  if (output_file_) *output_file_ = full_path;
  // A missing directory makes the file's creation fail, which is reported
  // there.
  EnsureDirectory(full_path.DirName());
  auto created =
      UnbufferedFileWriter::Create(full_path, static_cast<int64_t>(entry.size));
  if (const DWORD* error = std::get_if<DWORD>(&created)) {
    last_error_ = *error;
    ::SetLastError(*error);
    PLOG(ERROR) << "Invalid file";
    status_ = UnpackOutputFailed;
    return false;
  }
  writer_.emplace(std::move(std::get<UnbufferedFileWriter>(created)));
  ::SetLastError(0);
  return true;
}

std::span<uint8_t> ArchiveUnpackDelegate::EntrySpace() {
  return writer_->FreeSpace();
}

bool ArchiveUnpackDelegate::OnEntryBytes(size_t n) {
  if (const DWORD error = writer_->Advance(n); error != 0) {
    // The file is lost: as a failed commit would.
    last_error_ = error;
    status_ = UnpackExtractFailed;
    writer_.reset();
    return false;
  }
  return true;
}

bool ArchiveUnpackDelegate::OnDirectory(const std::wstring& path) {
  if (!CheckEntryPath(path)) return false;
  if (!EnsureDirectory(destination_.Append(path))) {
    RecordLastError();
    status_ = UnpackOutputFailed;
    return false;
  }
  return true;
}

bool ArchiveUnpackDelegate::EnsureDirectory(const kit::PathName& path) {
  if (created_directories_.count(path)) return true;
  if (!kit::CreateDirectoryAndGetError(path, nullptr)) return false;
  created_directories_.insert(path);
  return true;
}

bool ArchiveUnpackDelegate::OnEntryDone(SevenZipResult result,
                                        const SevenZipEntry& entry) {
  std::optional<UnbufferedFileWriter> writer =
      std::exchange(writer_, std::nullopt);
  if (result == SevenZipResult::kSuccess) {
    if (!writer) return true;
    if (const DWORD error = writer->Commit(entry.last_modified); error != 0) {
      last_error_ = error;
      status_ = UnpackExtractFailed;
      return false;
    }
    return true;
  }
  // The uncommitted writer is destroyed on return, and Windows deletes its
  // file.
  RecordLastError();
  if (result == SevenZipResult::kDiskFull) {
    status_ = UnpackDiskFull;
  } else if (result == SevenZipResult::kNoEntryName) {
    LOG(ERROR) << "Couldn't get file name";
    status_ = UnpackNoEntryName;
  } else {
    status_ = StatusForReaderFailure(result, UnpackExtractFailed);
  }
  return false;
}

}  // namespace installer
