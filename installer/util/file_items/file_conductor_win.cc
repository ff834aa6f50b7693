#include "installer/util/file_items/file_conductor_win.h"

#include <windows.h>

#include "installer/util/file_items/file_system_win.h"
#include "kit/file_error.h"
#include "kit/logging.h"

namespace installer {
namespace {

using kit::PathName;

// A briefly locked file (a virus scanner, an indexer) usually lets go within a
// few tenths of a second, so every call that changes the disk gets three
// attempts.
constexpr int kAttempts = 3;
constexpr DWORD kRetryPauseMs = 100;

enum class DeleteFileResult { kDeleted = 0, kAbsent = 1, kFailed = 2 };

bool IsNotFound(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Runs `call` until it succeeds, `give_up` rejects its error or the attempts
// are spent; the last error is the last attempt's.
template <typename Call, typename GiveUp>
bool WithRetries(Call call, GiveUp give_up) {
  for (int attempt = 1;; ++attempt) {
    if (call()) return true;
    if (attempt == kAttempts || give_up(::GetLastError())) return false;
    GetFileSystem().Pause(kRetryPauseMs);
  }
}

bool NeverGiveUp(DWORD) { return false; }

// Whether nothing is left at `path` after a delete that did not succeed: the
// delete's own answer or the attribute query's, unless the file system shows
// the entry still there. Journaling a copy for what was really moved would
// have the undo delete the only copy there is; journaling a move of what is
// still in place would leave a stray copy.
bool IsGone(DeleteFileResult deleted, const PathName& path) {
  if (GetFileSystem().GetAttributes(path) != INVALID_FILE_ATTRIBUTES) {
    return false;
  }
  return deleted == DeleteFileResult::kAbsent || IsNotFound(::GetLastError());
}

// A source that is not there will not appear within the retries: deleting an
// absent entry moves nothing, and an install deletes many that never existed.
bool MoveFileWithRetry(const PathName& from, const PathName& to) {
  return WithRetries(
      [&] { return GetFileSystem().MovePath(from, to, MOVEFILE_COPY_ALLOWED); },
      IsNotFound);
}

bool CopyFileWithRetry(const PathName& from, const PathName& to) {
  return WithRetries(
      [&] { return GetFileSystem().CopyFileNoReplace(from, to); }, IsNotFound);
}

bool RemoveDirectoryWithRetry(const PathName& path) {
  return WithRetries([&] { return GetFileSystem().RemoveEmptyDirectory(path); },
                     NeverGiveUp);
}

DeleteFileResult DeleteFileClearingReadOnly(const PathName& path) {
  FileSystem& fs = GetFileSystem();
  if (fs.DeleteOneFile(path)) return DeleteFileResult::kDeleted;
  const DWORD error = ::GetLastError();
  if (IsNotFound(error)) return DeleteFileResult::kAbsent;
  if (error != ERROR_ACCESS_DENIED) return DeleteFileResult::kFailed;
  const DWORD attributes = fs.GetAttributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      !(attributes & FILE_ATTRIBUTE_READONLY)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return DeleteFileResult::kFailed;
  }
  if (!fs.SetAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY)) {
    return DeleteFileResult::kFailed;
  }
  if (fs.DeleteOneFile(path)) return DeleteFileResult::kDeleted;
  // The file stays, so it keeps the attribute it had.
  const DWORD delete_error = ::GetLastError();
  fs.SetAttributes(path, attributes);
  ::SetLastError(delete_error);
  return DeleteFileResult::kFailed;
}

DeleteFileResult DeleteFileWithRetry(const PathName& path) {
  for (int attempt = 1;; ++attempt) {
    const DeleteFileResult result = DeleteFileClearingReadOnly(path);
    if (result != DeleteFileResult::kFailed || attempt == kAttempts)
      return result;
    GetFileSystem().Pause(kRetryPauseMs);
  }
}

}  // namespace

FileConductor::FileConductor(const PathName& backup_parent)
    : backup_parent_(backup_parent) {}

FileConductor::~FileConductor() {
  while (!cleanup_.empty()) {
    if (!GetFileSystem().RemoveTree(cleanup_.back())) {
      PLOG(WARNING) << "Failed to fully delete " << cleanup_.back().value()
                    << " on cleanup.";
    }
    cleanup_.pop_back();
  }
}

void FileConductor::Record(FileJournalEntry::Kind kind, const PathName& from,
                           const PathName& to) {
  journal_.push_back({kind, from, to});
}

void FileConductor::Queue(const PathName& path, bool queue) {
  if (queue) cleanup_.push_back(path);
}

bool FileConductor::DeleteEntry(const PathName& path) {
  if (!path.IsAbsolute()) return false;
  PathName backup;
  if (!CreateBackupDirectory(&backup)) return false;
  return MoveInternal(path, backup.Append(path.BaseName()), /*lenient=*/false,
                      /*queue=*/true) != MoveResult::kFailed;
}

bool FileConductor::MoveEntry(const PathName& source,
                              const PathName& destination, bool lenient) {
  if (!source.IsAbsolute() || !destination.IsAbsolute()) return false;
  return MoveInternal(source, destination, lenient, /*queue=*/false) ==
         MoveResult::kMoved;
}

bool FileConductor::CopyEntry(const PathName& source,
                              const PathName& destination) {
  if (!source.IsAbsolute() || !destination.IsAbsolute()) return false;
  return CopyInternal(source, destination);
}

bool FileConductor::CreateBackupDirectory(PathName* backup) {
  if (!GetFileSystem().MakeUniqueDirectory(backup_parent_, backup)) {
    PLOG(ERROR) << "Failed to create backup directory in "
                << backup_parent_.value();
    return false;
  }
  Record(FileJournalEntry::kCreatedDirectory, {}, *backup);
  Queue(*backup, /*queue=*/true);
  return true;
}

FileConductor::MoveResult FileConductor::MoveInternal(
    const PathName& source, const PathName& destination, bool lenient,
    bool queue) {
  const std::wstring& from = source.value();
  const std::wstring& to = destination.value();
  if (MoveFileWithRetry(source, destination)) {
    // Across volumes the system copies, and the source may still be there.
    if (lenient) {
      if (GetFileSystem().Exists(source)) {
        Record(FileJournalEntry::kCopied, {}, destination);
        VLOG(1) << "Copied " << from << " to " << to
                << " instead of moving; proceeding due to lenient deletion";
      } else {
        Record(FileJournalEntry::kMoved, source, destination);
        VLOG(1) << "Moved " << from << " to " << to;
      }
    } else {
      const DeleteFileResult deleted = DeleteFileWithRetry(source);
      const DWORD delete_error = ::GetLastError();
      if (deleted == DeleteFileResult::kDeleted) {
        Record(FileJournalEntry::kCopiedAndDeleted, source, destination);
        VLOG(1) << "Copied " << from << " to " << to
                << " and deleted the source";
      } else if (IsGone(deleted, source)) {  // The normal case after a move.
        Record(FileJournalEntry::kMoved, source, destination);
        VLOG(1) << "Moved " << from << " to " << to;
      } else {
        ::SetLastError(delete_error);
        PLOG(ERROR) << "Failed to delete " << from << " after copying it to "
                    << to;
        Record(FileJournalEntry::kCopied, {}, destination);
        Queue(destination, queue);
        return MoveResult::kFailed;
      }
    }
    Queue(destination, queue);
    return MoveResult::kMoved;
  }

  const DWORD error = ::GetLastError();
  if (IsNotFound(error)) {
    VLOG(1) << "Could not move " << from << ", as it does not exist";
    return MoveResult::kSourceAbsent;
  }
  if (error == ERROR_ALREADY_EXISTS) {
    PLOG(ERROR) << "Failed to move " << from << " to " << to;
    return MoveResult::kFailed;
  }
  VLOG(1) << "Attempting manual move of directory " << from << " to " << to;
  const TransferResult transfer = TransferDirectory(
      source, destination, queue,
      [&](const PathName& child, const PathName& child_destination) {
        return MoveInternal(child, child_destination, lenient, queue) !=
               MoveResult::kFailed;
      });
  switch (transfer) {
    case TransferResult::kFailed:
      return MoveResult::kFailed;
    case TransferResult::kSourceNotEnumerable:
      return CopyThenDeleteSource(source, destination, lenient, queue)
                 ? MoveResult::kMoved
                 : MoveResult::kFailed;
    case TransferResult::kDone:
      break;
  }
  if (RemoveDirectoryWithRetry(source)) {
    Record(FileJournalEntry::kRemovedDirectory, source, {});
    return MoveResult::kMoved;
  }
  if (lenient) {
    VPLOG(1) << "Failed to delete empty directory " << from
             << "; proceeding due to lenient deletion";
    return MoveResult::kMoved;
  }
  PLOG(ERROR) << "Failed to delete empty directory " << from;
  return MoveResult::kFailed;
}

FileConductor::TransferResult FileConductor::TransferDirectory(
    const PathName& source, const PathName& destination, bool queue,
    const ChildOperation& child_operation) {
  FileSystem& fs = GetFileSystem();
  // Listing a link would list its target, which may lie anywhere.
  if (IsDirectoryLink(fs.GetAttributes(source))) {
    LOG(ERROR) << "Not entering " << source.value() << ", as it is a link";
    return TransferResult::kFailed;
  }
  std::vector<FileSystem::Entry> children;
  const DWORD walk_error = fs.ListChildren(source, &children);
  if (children.empty()) {
    if (walk_error != 0) {
      ::SetLastError(walk_error);
      // ERROR_DIRECTORY is the normal answer for a file.
      if (walk_error != ERROR_DIRECTORY) {
        PLOG(ERROR) << "Failed to enumerate contents of directory "
                    << source.value();
      }
      return TransferResult::kSourceNotEnumerable;
    }
    return CreateDirectoryRecorded(destination, queue)
               ? TransferResult::kDone
               : TransferResult::kFailed;
  }
  if (!CreateDirectoryRecorded(destination, queue))
    return TransferResult::kFailed;
  for (const FileSystem::Entry& child : children) {
    if (!child_operation(child.path,
                         destination.Append(child.path.BaseName()))) {
      return TransferResult::kFailed;
    }
  }
  if (walk_error != 0) {
    ::SetLastError(walk_error);
    PLOG(ERROR) << "Failed while enumerating contents of directory "
                << source.value();
    return TransferResult::kFailed;
  }
  return TransferResult::kDone;
}

bool FileConductor::CreateDirectoryRecorded(const PathName& path, bool queue) {
  if (!WithRetries([&] { return GetFileSystem().MakeDirectory(path); },
                   NeverGiveUp)) {
    PLOG(ERROR) << "Failed to create directory " << path.value();
    return false;
  }
  Record(FileJournalEntry::kCreatedDirectory, {}, path);
  Queue(path, queue);
  return true;
}

bool FileConductor::CopyThenDeleteSource(const PathName& source,
                                         const PathName& destination,
                                         bool lenient, bool queue) {
  const std::wstring& from = source.value();
  const std::wstring& to = destination.value();
  if (CopyFileWithRetry(source, destination)) {
    const DeleteFileResult deleted = DeleteFileWithRetry(source);
    const DWORD delete_error = ::GetLastError();
    // A source that is gone anyway leaves the copy as the only one: the undo
    // has to put it back, not delete it.
    if (deleted == DeleteFileResult::kDeleted || IsGone(deleted, source)) {
      Record(FileJournalEntry::kCopiedAndDeleted, source, destination);
      VLOG(1) << "Copied " << from << " to " << to << " and deleted the source";
      Queue(destination, queue);
      return true;
    }
    ::SetLastError(delete_error);
    Record(FileJournalEntry::kCopied, {}, destination);
    Queue(destination, queue);
    if (lenient) {
      VPLOG(1)
          << "Copied " << from << " to " << to
          << " but failed to delete it; proceeding due to lenient deletion";
      return true;
    }
    PLOG(ERROR) << "Failed to delete " << from << " after copying it to " << to;
    return false;
  }

  const DWORD copy_error = ::GetLastError();
  VLOG(1) << "Attempting manual copy of presumed directory " << from << " to "
          << to;
  const TransferResult transfer = TransferDirectory(
      source, destination, queue,
      [&](const PathName& child, const PathName& child_destination) {
        return CopyThenDeleteSource(child, child_destination, lenient, queue);
      });
  switch (transfer) {
    case TransferResult::kFailed:
      return false;
    case TransferResult::kSourceNotEnumerable:
      ::SetLastError(copy_error);
      PLOG(ERROR) << "Failed to copy " << from << " to " << to
                  << " with the following error, then failed to enumerate its "
                     "contents to "
                     "copy it recursively";
      return false;
    case TransferResult::kDone:
      break;
  }
  if (RemoveDirectoryWithRetry(source)) {
    Record(FileJournalEntry::kRemovedDirectory, source, {});
    return true;
  }
  if (lenient) {
    VPLOG(1) << "Failed to delete empty directory " << from
             << "; proceeding due to lenient deletion";
    return true;
  }
  PLOG(ERROR) << "Failed to delete empty directory " << from;
  return false;
}

bool FileConductor::CopyInternal(const PathName& source,
                                 const PathName& destination) {
  const std::wstring& from = source.value();
  const std::wstring& to = destination.value();
  if (CopyFileWithRetry(source, destination)) {
    Record(FileJournalEntry::kCopied, {}, destination);
    VLOG(1) << "Copied " << from << " to " << to;
    return true;
  }
  if (IsNotFound(::GetLastError())) {
    VLOG(1) << "Could not copy " << from << ", as it does not exist";
    return false;
  }
  PLOG(ERROR) << "Failed to copy " << from << " to " << to;
  VLOG(1) << "Attempting manual copy of directory " << from << " to " << to;
  return TransferDirectory(
             source, destination, /*queue=*/false,
             [&](const PathName& child, const PathName& child_destination) {
               return CopyInternal(child, child_destination);
             }) == TransferResult::kDone;
}

void FileConductor::Undo() {
  FileSystem& fs = GetFileSystem();
  while (!journal_.empty()) {
    const FileJournalEntry entry = journal_.back();
    const std::wstring& from = entry.from.value();
    const std::wstring& to = entry.to.value();
    switch (entry.kind) {
      case FileJournalEntry::kMoved:
        if (!MoveFileWithRetry(entry.to, entry.from)) {
          PLOG(ERROR) << "MoveFileEx failed while reversing movement of "
                      << from << " to " << to;
        }
        break;
      case FileJournalEntry::kCreatedDirectory:
        if (!RemoveDirectoryWithRetry(entry.to)) {
          PLOG(ERROR) << "RemoveDirectory failed while reversing creation of "
                      << to;
        }
        break;
      case FileJournalEntry::kRemovedDirectory:
        if (!fs.MakeDirectory(entry.from)) {
          PLOG(ERROR) << "CreateDirectory failed while reversing removal of "
                      << from;
        }
        break;
      case FileJournalEntry::kCopied:
        if (DeleteFileWithRetry(entry.to) != DeleteFileResult::kDeleted) {
          PLOG(ERROR) << "DeleteFile failed while reversing copy to " << to;
        }
        break;
      case FileJournalEntry::kCopiedAndDeleted:
        // The copy is the only one left: it goes only once it is back in place.
        if (!CopyFileWithRetry(entry.to, entry.from)) {
          PLOG(ERROR) << "CopyFile failed while reversing copy-and-move of "
                      << from << " to " << to;
        } else if (DeleteFileWithRetry(entry.to) !=
                   DeleteFileResult::kDeleted) {
          PLOG(ERROR) << "DeleteFile failed while reversing copy-and-move of "
                      << from << " to " << to;
        }
        break;
    }
    journal_.pop_back();
  }
  cleanup_.clear();
}

bool IsIdenticalFileHierarchy(const PathName& source,
                              const PathName& destination) {
  FileSystem& fs = GetFileSystem();
  kit::FileInfo source_info;
  if (!fs.GetInfo(source, &source_info)) {
    PLOG(ERROR) << "Failed to get file info for source path: "
                << source.value();
    return false;
  }
  kit::FileInfo destination_info;
  if (!fs.GetInfo(destination, &destination_info)) {
    if (!IsNotFound(::GetLastError())) {
      PLOG(ERROR) << "Failed to get file info for destination path: "
                  << destination.value();
    }
    return false;
  }
  if (source_info.is_directory != destination_info.is_directory) {
    VLOG(1) << "Path types differ: " << source.value() << " vs "
            << destination.value();
    return false;
  }
  if (!source_info.is_directory) {
    if (source_info.size == destination_info.size) return true;
    VLOG(1) << "Files differ in size: " << source.value() << "("
            << source_info.size << ") vs " << destination.value() << "("
            << destination_info.size << ")";
    return false;
  }
  // A link is never entered; a tree holding one is not taken for a copy of
  // anything.
  if (source_info.is_reparse_point || destination_info.is_reparse_point) {
    VLOG(1) << "Not comparing through a link: " << source.value() << " vs "
            << destination.value();
    return false;
  }
  std::vector<FileSystem::Entry> children;
  const DWORD walk_error = fs.ListChildren(source, &children);
  for (const FileSystem::Entry& child : children) {
    const PathName destination_child =
        destination.Append(child.path.BaseName());
    if (!IsIdenticalFileHierarchy(child.path, destination_child)) {
      VLOG(1) << "Sub-hierarchy differs: " << child.path.value() << " vs "
              << destination_child.value();
      return false;
    }
  }
  if (walk_error != 0) {
    ::SetLastError(walk_error);
    PLOG(ERROR) << "Failed to enumerate files in directory: " << source.value()
                << " with error: "
                << kit::FileErrorToString(
                       kit::FileErrorFromSystemError(walk_error));
    return false;
  }
  return true;
}

}  // namespace installer
