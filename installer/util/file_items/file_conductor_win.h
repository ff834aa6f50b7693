#ifndef INSTALLER_UTIL_FILE_ITEMS_FILE_CONDUCTOR_WIN_H_
#define INSTALLER_UTIL_FILE_ITEMS_FILE_CONDUCTOR_WIN_H_

// The journaled file mover behind the file work items: moves, copies and
// deletes of files and trees that it can undo exactly.

#include <cstdint>
#include <functional>
#include <vector>

#include "kit/path_name.h"

namespace installer {

// One completed file-system change, as the conductor journals it for undo.
struct FileJournalEntry {
  enum Kind : uint8_t {
    // `from` went to `to`; nothing is left at `from`.
    kMoved = 0,
    // `to` was created.
    kCreatedDirectory = 1,
    // `from` was removed after its contents had been moved away.
    kRemovedDirectory = 2,
    // `to` is a copy; its source is still in place.
    kCopied = 3,
    // `from` was copied to `to` and then deleted.
    kCopiedAndDeleted = 4,
  };
  Kind kind;
  kit::PathName from;
  kit::PathName to;

  bool operator==(const FileJournalEntry& other) const {
    return kind == other.kind && from == other.from && to == other.to;
  }
};

// Carries out the file changes of one transaction: moves, copies and deletes of
// files and whole trees. Nothing is deleted outright; a deleted entry goes into
// a new backup directory. Every change, also the parts of a step that fails
// half way, is journaled so that Undo can reverse them newest first. Backups
// are deleted only when the conductor is destroyed without an undo. Used from
// one thread.
class FileConductor {
 public:
  explicit FileConductor(const kit::PathName& backup_parent);
  FileConductor(const FileConductor&) = delete;
  FileConductor& operator=(const FileConductor&) = delete;
  // Deletes what is queued for cleanup (the backups); the journal is dropped.
  ~FileConductor();

  // Moves the file or tree at `path` into a new backup directory. True when
  // nothing is left at `path`, also when nothing was there.
  bool DeleteEntry(const kit::PathName& path);
  // Moves a file or tree. True only when something was moved. With `lenient`, a
  // source that could be copied but not deleted afterwards is tolerated and
  // counts as copied.
  bool MoveEntry(const kit::PathName& source, const kit::PathName& destination,
                 bool lenient);
  // Copies a file or tree; the source stays. An absent source gives false.
  bool CopyEntry(const kit::PathName& source, const kit::PathName& destination);
  // Reverses every journaled change, newest first, and forgets the cleanup list
  // without deleting anything.
  void Undo();

  const std::vector<FileJournalEntry>& journal() const { return journal_; }
  const std::vector<kit::PathName>& cleanup_list() const { return cleanup_; }

 private:
  enum class MoveResult { kMoved = 0, kSourceAbsent = 1, kFailed = 2 };
  enum class TransferResult {
    kDone = 0,
    kSourceNotEnumerable = 1,
    kFailed = 2
  };
  using ChildOperation = std::function<bool(
      const kit::PathName& child, const kit::PathName& child_destination)>;

  MoveResult MoveInternal(const kit::PathName& source,
                          const kit::PathName& destination, bool lenient,
                          bool queue);
  TransferResult TransferDirectory(const kit::PathName& source,
                                   const kit::PathName& destination, bool queue,
                                   const ChildOperation& child_operation);
  bool CreateDirectoryRecorded(const kit::PathName& path, bool queue);
  bool CopyThenDeleteSource(const kit::PathName& source,
                            const kit::PathName& destination, bool lenient,
                            bool queue);
  bool CopyInternal(const kit::PathName& source,
                    const kit::PathName& destination);
  bool CreateBackupDirectory(kit::PathName* backup);

  void Record(FileJournalEntry::Kind kind, const kit::PathName& from,
              const kit::PathName& to);
  void Queue(const kit::PathName& path, bool queue);

  const kit::PathName backup_parent_;
  std::vector<FileJournalEntry> journal_;
  std::vector<kit::PathName> cleanup_;
};

// True when `destination` holds the same tree as `source`: the same kinds of
// entries under the same names, files of equal size. Contents are not compared,
// and entries that exist only in the destination are not looked at.
bool IsIdenticalFileHierarchy(const kit::PathName& source,
                              const kit::PathName& destination);

}  // namespace installer

#endif  // INSTALLER_UTIL_FILE_ITEMS_FILE_CONDUCTOR_WIN_H_
