#include "installer/util/file_items/file_conductor_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "installer/util/testing/file_items_test_base.h"
#include "installer/util/testing/test_file_tree_win.h"

namespace installer {

void PrintTo(const FileJournalEntry& entry, std::ostream* os) {
  *os << "{" << static_cast<int>(entry.kind) << ", "
      << ::testing::PrintToString(entry.from.value()) << ", "
      << ::testing::PrintToString(entry.to.value()) << "}";
}

namespace {

using kit::PathName;
using Op = test_support::FaultInjectingFileSystem::Op;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

FileJournalEntry Moved(const PathName& from, const PathName& to) {
  return {FileJournalEntry::kMoved, from, to};
}
FileJournalEntry Created(const PathName& path) {
  return {FileJournalEntry::kCreatedDirectory, {}, path};
}
FileJournalEntry Removed(const PathName& path) {
  return {FileJournalEntry::kRemovedDirectory, path, {}};
}
FileJournalEntry Copied(const PathName& to) {
  return {FileJournalEntry::kCopied, {}, to};
}
FileJournalEntry CopiedAndDeleted(const PathName& from, const PathName& to) {
  return {FileJournalEntry::kCopiedAndDeleted, from, to};
}

class FileConductorTest : public test_support::FileItemsTestBase {
 protected:
  void SetUp() override {
    ASSERT_TRUE(::CreateDirectoryW(backups_.value().c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(tree_.value().c_str(), nullptr));
    ASSERT_TRUE(
        ::CreateDirectoryW(tree_.Append(L"sub").value().c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(tree_.Append(L"sub\\empty").value().c_str(),
                                   nullptr));
    test_support::WriteTestFile(tree_.Append(L"a.txt"), "alpha");
    test_support::WriteTestFile(tree_.Append(L"sub\\b.bin"),
                                std::string("b\0b", 3));
    original_ = test_support::SnapshotTree(scratch_.path());
  }

  // The one backup directory the conductor made.
  PathName OnlyBackup() const {
    std::vector<FileSystem::Entry> entries;
    GetRealFileSystem().ListChildren(backups_, &entries);
    return entries.size() == 1 ? entries[0].path : PathName();
  }
  std::vector<std::wstring> PathsOf(Op op) const {
    std::vector<std::wstring> paths;
    for (const auto& call : fs_.CallsOf(op)) paths.push_back(call.path.value());
    return paths;
  }

  PathName backups_ = scratch_.Append(L"backups");
  PathName tree_ = scratch_.Append(L"tree");
  test_support::TreeSnapshot original_;
};

TEST_F(FileConductorTest,
       DeleteEntryMovesTheTreeIntoABackupThatDestructionDeletes) {
  {
    FileConductor conductor(backups_);
    ASSERT_TRUE(conductor.DeleteEntry(tree_));
    EXPECT_FALSE(test_support::IsDirectoryOnDisk(tree_));
    const PathName backup = OnlyBackup();
    EXPECT_THAT(
        conductor.journal(),
        ElementsAre(Created(backup), Moved(tree_, backup.Append(L"tree"))));
    EXPECT_THAT(conductor.cleanup_list(),
                ElementsAre(backup, backup.Append(L"tree")));
    EXPECT_EQ(test_support::ReadTestFile(backup.Append(L"tree\\a.txt")),
              "alpha");
  }
  EXPECT_THAT(test_support::SnapshotTree(backups_), IsEmpty());
  EXPECT_FALSE(test_support::IsDirectoryOnDisk(tree_));
}

TEST_F(FileConductorTest, UndoOfADeleteRestoresTheTreeAndLeavesNoBackup) {
  {
    FileConductor conductor(backups_);
    ASSERT_TRUE(conductor.DeleteEntry(tree_));
    conductor.Undo();
    EXPECT_THAT(conductor.journal(), IsEmpty());
    EXPECT_THAT(conductor.cleanup_list(), IsEmpty());
    conductor.Undo();  // A second undo does nothing.
  }
  EXPECT_EQ(test_support::SnapshotTree(scratch_.path()), original_);
}

TEST_F(FileConductorTest, DeleteOfAMissingPathSucceedsWithAnEmptyBackup) {
  FileConductor conductor(backups_);
  EXPECT_TRUE(conductor.DeleteEntry(scratch_.Append(L"missing")));
  EXPECT_THAT(conductor.journal(), ElementsAre(Created(OnlyBackup())));
  conductor.Undo();
  EXPECT_THAT(test_support::SnapshotTree(backups_), IsEmpty());
}

TEST_F(FileConductorTest, FailsWhenTheBackupDirectoryCannotBeMade) {
  fs_.AddFault({.op = Op::kMakeUniqueDirectory});
  FileConductor conductor(backups_);
  EXPECT_FALSE(conductor.DeleteEntry(tree_));
  EXPECT_THAT(conductor.journal(), IsEmpty());
  EXPECT_THAT(log_.text(), HasSubstr("Failed to create backup directory in "));
}

TEST_F(FileConductorTest, RelativePathsAreRefusedWithoutTouchingTheDisk) {
  FileConductor conductor(backups_);
  EXPECT_FALSE(conductor.DeleteEntry(PathName(L"tree")));
  EXPECT_FALSE(
      conductor.MoveEntry(PathName(L"tree"), scratch_.Append(L"x"), false));
  EXPECT_FALSE(conductor.MoveEntry(tree_, PathName(L"x"), false));
  EXPECT_FALSE(conductor.CopyEntry(tree_, PathName(L"x")));
  EXPECT_EQ(fs_.call_count(), 0);
}

TEST_F(FileConductorTest, DestructionDeletesChildrenBeforeTheirParents) {
  // Moved child by child, the tree queues the backup, then the tree's new
  // place in it, then each child moved there.
  fs_.AddFault({.op = Op::kMove, .path = tree_});
  std::vector<std::wstring> queued;
  {
    FileConductor conductor(backups_);
    ASSERT_TRUE(conductor.DeleteEntry(tree_));
    const PathName backup = OnlyBackup();
    for (const PathName& path : conductor.cleanup_list())
      queued.push_back(path.value());
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[0], backup.value());
    EXPECT_EQ(queued[1], backup.Append(L"tree").value());
    EXPECT_THAT(
        std::vector(queued.begin() + 2, queued.end()),
        testing::UnorderedElementsAre(backup.Append(L"tree\\a.txt").value(),
                                      backup.Append(L"tree\\sub").value()));
    fs_.ClearCalls();
  }
  EXPECT_THAT(PathsOf(Op::kRemoveTree),
              testing::ElementsAreArray(queued.rbegin(), queued.rend()));
  EXPECT_THAT(test_support::SnapshotTree(backups_), IsEmpty());
  EXPECT_THAT(log_.text(), testing::Not(HasSubstr("on cleanup.")));
}

// Each attempt of a call that changes the disk counts; only the re-creation of
// a removed directory, during an undo, is tried once.
TEST_F(FileConductorTest, DirectoryRemovalAndCreationAreTriedThreeTimes) {
  const PathName from = tree_.Append(L"sub\\empty");
  const PathName to = scratch_.Append(L"empty");
  for (const auto& [op, path] : {std::pair{Op::kRemoveDirectory, from},
                                 std::pair{Op::kMakeDirectory, to}}) {
    SCOPED_TRACE(static_cast<int>(op));
    fs_.ClearCalls();
    fs_.ClearFaults();
    // An empty directory that cannot be moved whole is made anew and removed.
    fs_.AddFault({.op = Op::kMove, .path = from});
    fs_.AddFault({.op = op, .path = path});
    const int pauses = fs_.pauses();
    FileConductor conductor(backups_);
    EXPECT_FALSE(conductor.MoveEntry(from, to, false));
    EXPECT_THAT(PathsOf(op),
                ElementsAre(path.value(), path.value(), path.value()));
    // Two more for the move itself.
    EXPECT_EQ(fs_.pauses() - pauses, 2 + 2);
    fs_.ClearFaults();
    conductor.Undo();
    EXPECT_EQ(test_support::SnapshotTree(scratch_.path()), original_);
  }
}

TEST_F(FileConductorTest, ARemovedDirectoryIsMadeAgainWithOneAttempt) {
  const PathName from = tree_.Append(L"sub\\empty");
  fs_.AddFault({.op = Op::kMove, .path = from});
  FileConductor conductor(backups_);
  ASSERT_TRUE(conductor.MoveEntry(from, scratch_.Append(L"empty"), false));
  ASSERT_EQ(conductor.journal().back(), Removed(from));
  fs_.ClearFaults();
  fs_.ClearCalls();
  fs_.AddFault({.op = Op::kMakeDirectory, .path = from});
  conductor.Undo();
  EXPECT_THAT(PathsOf(Op::kMakeDirectory), ElementsAre(from.value()));
  EXPECT_THAT(log_.text(),
              HasSubstr("CreateDirectory failed while reversing removal of "));
  // The rest of the journal is still undone.
  EXPECT_FALSE(test_support::IsDirectoryOnDisk(scratch_.Append(L"empty")));
}

TEST_F(FileConductorTest, MoveAndCopyOfAnAbsentSourceFail) {
  FileConductor conductor(backups_);
  EXPECT_FALSE(conductor.MoveEntry(scratch_.Append(L"none"),
                                   scratch_.Append(L"x"), false));
  EXPECT_FALSE(
      conductor.CopyEntry(scratch_.Append(L"none"), scratch_.Append(L"x")));
  EXPECT_THAT(conductor.journal(), IsEmpty());
  // Not found ends the retries at once.
  EXPECT_EQ(fs_.CallsOf(Op::kMove).size(), 1u);
  EXPECT_EQ(fs_.CallsOf(Op::kCopy).size(), 1u);
  EXPECT_EQ(fs_.pauses(), 0);
  EXPECT_THAT(log_.text(), HasSubstr("as it does not exist"));
}

TEST_F(FileConductorTest, MoveOntoAnExistingEntryFailsWithoutAManualMove) {
  fs_.AddFault({.op = Op::kMove, .error = ERROR_ALREADY_EXISTS});
  FileConductor conductor(backups_);
  EXPECT_FALSE(conductor.MoveEntry(tree_.Append(L"a.txt"),
                                   tree_.Append(L"sub\\b.bin"), false));
  EXPECT_EQ(fs_.CallsOf(Op::kMove).size(), 3u);
  EXPECT_EQ(fs_.pauses(), 2);
  EXPECT_THAT(fs_.CallsOf(Op::kListChildren), IsEmpty());
  EXPECT_THAT(conductor.journal(), IsEmpty());
  EXPECT_THAT(log_.text(), HasSubstr("Failed to move "));
}

TEST_F(FileConductorTest, ABrieflyFailingCallIsRetried) {
  fs_.AddFault({.op = Op::kMove, .nth = 1, .error = ERROR_SHARING_VIOLATION});
  FileConductor conductor(backups_);
  const PathName to = scratch_.Append(L"moved");
  ASSERT_TRUE(conductor.MoveEntry(tree_, to, false));
  EXPECT_EQ(fs_.pauses(), 1);
  EXPECT_THAT(conductor.journal(), ElementsAre(Moved(tree_, to)));
  EXPECT_THAT(conductor.cleanup_list(), IsEmpty());
}

TEST_F(FileConductorTest, AMoveCompletedByCopyingIsJournaledByLenience) {
  const PathName from = tree_.Append(L"a.txt");
  const PathName to = scratch_.Append(L"a.txt");
  struct Case {
    bool lenient;
    bool source_locked;
    bool result;
    FileJournalEntry::Kind kind;
    bool source_left;
  };
  for (const Case& c :
       {Case{true, false, true, FileJournalEntry::kCopied, true},
        Case{false, false, true, FileJournalEntry::kCopiedAndDeleted, false},
        Case{false, true, false, FileJournalEntry::kCopied, true}}) {
    SCOPED_TRACE(testing::Message() << c.lenient << c.source_locked);
    fs_.ClearFaults();
    fs_.MoveByCopying(from);
    if (c.source_locked) {
      fs_.AddFault({.op = Op::kDeleteFile,
                    .path = from,
                    .error = ERROR_SHARING_VIOLATION});
    }
    {
      FileConductor conductor(backups_);
      EXPECT_EQ(conductor.MoveEntry(from, to, c.lenient), c.result);
      ASSERT_EQ(conductor.journal().size(), 1u);
      EXPECT_EQ(conductor.journal()[0].kind, c.kind);
      EXPECT_EQ(
          ::GetFileAttributesW(from.value().c_str()) != INVALID_FILE_ATTRIBUTES,
          c.source_left);
      EXPECT_EQ(test_support::ReadTestFile(to), "alpha");
      fs_.ClearFaults();
      conductor.Undo();
    }
    EXPECT_EQ(test_support::SnapshotTree(scratch_.path()), original_);
  }
}

TEST_F(FileConductorTest, AReadOnlySourceIsDeletedAfterItsAttributeIsCleared) {
  const PathName from = tree_.Append(L"a.txt");
  ASSERT_TRUE(
      ::SetFileAttributesW(from.value().c_str(), FILE_ATTRIBUTE_READONLY));
  original_ = test_support::SnapshotTree(scratch_.path());
  fs_.MoveByCopying(from);
  {
    FileConductor conductor(backups_);
    ASSERT_TRUE(conductor.MoveEntry(from, scratch_.Append(L"a.txt"), false));
    EXPECT_EQ(fs_.CallsOf(Op::kSetAttributes).size(), 1u);
    EXPECT_EQ(conductor.journal()[0].kind, FileJournalEntry::kCopiedAndDeleted);
    conductor.Undo();
  }
  EXPECT_EQ(test_support::SnapshotTree(scratch_.path()), original_);
}

TEST_F(FileConductorTest, ADirectoryThatCannotMoveWholeIsMovedChildByChild) {
  const PathName to = scratch_.Append(L"moved");
  fs_.AddFault({.op = Op::kMove, .path = tree_});
  fs_.AddFault({.op = Op::kMove, .path = tree_.Append(L"sub")});
  FileConductor conductor(backups_);
  ASSERT_TRUE(conductor.MoveEntry(tree_, to, false));
  EXPECT_FALSE(test_support::IsDirectoryOnDisk(tree_));
  EXPECT_EQ(test_support::ReadTestFile(to.Append(L"sub\\b.bin")),
            std::string("b\0b", 3));
  // The journal follows the walk; the order of siblings is the file system's.
  const std::vector<FileJournalEntry>& journal = conductor.journal();
  ASSERT_EQ(journal.size(), 7u);
  EXPECT_EQ(journal.front(), Created(to));
  EXPECT_EQ(journal.back(), Removed(tree_));
  EXPECT_THAT(journal, testing::Contains(
                           Moved(tree_.Append(L"a.txt"), to.Append(L"a.txt"))));
  EXPECT_THAT(journal, testing::Contains(Created(to.Append(L"sub"))));
  EXPECT_THAT(journal, testing::Contains(Removed(tree_.Append(L"sub"))));

  // Undo replays the journal backwards: the source comes back first, the
  // destination goes last.
  fs_.ClearCalls();
  conductor.Undo();
  EXPECT_EQ(test_support::SnapshotTree(scratch_.path()), original_);
  ASSERT_FALSE(fs_.calls().empty());
  EXPECT_EQ(fs_.calls().front().op, Op::kMakeDirectory);
  EXPECT_EQ(fs_.calls().front().path, tree_);
  EXPECT_EQ(fs_.calls().back().op, Op::kRemoveDirectory);
  EXPECT_EQ(fs_.calls().back().path, to);
}

TEST_F(FileConductorTest,
       ALockedFileInAManualMoveIsCopiedOrLeftBehindByLenience) {
  const PathName locked = tree_.Append(L"a.txt");
  const PathName to = scratch_.Append(L"moved");
  for (bool lenient : {false, true}) {
    SCOPED_TRACE(lenient);
    fs_.ClearFaults();
    fs_.AddFault({.op = Op::kMove, .path = tree_});
    fs_.AddFault(
        {.op = Op::kMove, .path = locked, .error = ERROR_SHARING_VIOLATION});
    fs_.AddFault(
        {.op = Op::kListChildren, .path = locked, .error = ERROR_DIRECTORY});
    fs_.AddFault({.op = Op::kDeleteFile,
                  .path = locked,
                  .error = ERROR_SHARING_VIOLATION});
    log_.Clear();
    {
      FileConductor conductor(backups_);
      EXPECT_EQ(conductor.MoveEntry(tree_, to, lenient), lenient);
      EXPECT_THAT(conductor.journal(),
                  testing::Contains(Copied(to.Append(L"a.txt"))));
      EXPECT_EQ(test_support::ReadTestFile(to.Append(L"a.txt")), "alpha");
      // A file listed as a directory is the normal case and is not reported.
      EXPECT_THAT(log_.text(),
                  testing::Not(HasSubstr("Failed to enumerate contents")));
      fs_.ClearFaults();
      conductor.Undo();
    }
    EXPECT_EQ(test_support::SnapshotTree(scratch_.path()), original_);
  }
}

TEST_F(FileConductorTest, ALockedFileInAManualMoveIsCopiedAndItsSourceDeleted) {
  const PathName locked = tree_.Append(L"a.txt");
  const PathName to = scratch_.Append(L"moved");
  fs_.AddFault({.op = Op::kMove, .path = tree_});
  fs_.AddFault(
      {.op = Op::kMove, .path = locked, .error = ERROR_SHARING_VIOLATION});
  fs_.AddFault(
      {.op = Op::kListChildren, .path = locked, .error = ERROR_DIRECTORY});
  FileConductor conductor(backups_);
  ASSERT_TRUE(conductor.MoveEntry(tree_, to, false));
  EXPECT_THAT(conductor.journal(),
              testing::Contains(CopiedAndDeleted(locked, to.Append(L"a.txt"))));
  fs_.ClearFaults();
  conductor.Undo();
  EXPECT_EQ(test_support::SnapshotTree(scratch_.path()), original_);
}

TEST_F(FileConductorTest, AFileThatCanNeitherMoveNorCopyFailsTheMove) {
  const PathName from = tree_.Append(L"a.txt");
  fs_.AddFault(
      {.op = Op::kMove, .path = from, .error = ERROR_SHARING_VIOLATION});
  fs_.AddFault(
      {.op = Op::kListChildren, .path = from, .error = ERROR_DIRECTORY});
  fs_.AddFault(
      {.op = Op::kCopy, .path = from, .error = ERROR_SHARING_VIOLATION});
  FileConductor conductor(backups_);
  EXPECT_FALSE(conductor.MoveEntry(from, scratch_.Append(L"a.txt"), true));
  EXPECT_THAT(
      log_.text(),
      HasSubstr("with the following error, then failed to enumerate its "
                "contents to copy it recursively"));
  EXPECT_THAT(conductor.journal(), IsEmpty());
  EXPECT_EQ(test_support::SnapshotTree(scratch_.path()), original_);
}

TEST_F(FileConductorTest, AnEmptyDirectoryMovedManuallyIsCreatedAndRemoved) {
  const PathName from = tree_.Append(L"sub\\empty");
  const PathName to = scratch_.Append(L"empty");
  fs_.AddFault({.op = Op::kMove, .path = from});
  FileConductor conductor(backups_);
  ASSERT_TRUE(conductor.MoveEntry(from, to, false));
  EXPECT_THAT(conductor.journal(), ElementsAre(Created(to), Removed(from)));
  conductor.Undo();
  EXPECT_EQ(test_support::SnapshotTree(scratch_.path()), original_);
}

TEST_F(FileConductorTest, ASourceDirectoryThatStaysFailsUnlessLenient) {
  const PathName to = scratch_.Append(L"moved");
  for (bool lenient : {false, true}) {
    fs_.ClearFaults();
    fs_.AddFault({.op = Op::kMove, .path = tree_});
    fs_.AddFault({.op = Op::kRemoveDirectory,
                  .path = tree_,
                  .error = ERROR_DIR_NOT_EMPTY});
    FileConductor conductor(backups_);
    EXPECT_EQ(conductor.MoveEntry(tree_, to, lenient), lenient);
    EXPECT_THAT(log_.text(), HasSubstr("Failed to delete empty directory "));
    fs_.ClearFaults();
    conductor.Undo();
    EXPECT_EQ(test_support::SnapshotTree(scratch_.path()), original_);
  }
}

TEST_F(FileConductorTest, AWalkThatBreaksOffFailsTheTransfer) {
  fs_.AddFault({.op = Op::kMove, .path = tree_});
  fs_.AddFault({.op = Op::kListChildren,
                .path = tree_,
                .error = ERROR_NOT_ENOUGH_MEMORY,
                .entries_before_error = 1});
  FileConductor conductor(backups_);
  EXPECT_FALSE(conductor.MoveEntry(tree_, scratch_.Append(L"moved"), false));
  EXPECT_THAT(log_.text(),
              HasSubstr("Failed while enumerating contents of directory "));
  fs_.ClearFaults();
  conductor.Undo();
  EXPECT_EQ(test_support::SnapshotTree(scratch_.path()), original_);
}

TEST_F(FileConductorTest, CopyEntryCopiesATreeAndUndoRemovesTheCopy) {
  const PathName to = scratch_.Append(L"copy");
  FileConductor conductor(backups_);
  ASSERT_TRUE(conductor.CopyEntry(tree_, to));
  EXPECT_EQ(test_support::SnapshotTree(to), test_support::SnapshotTree(tree_));
  EXPECT_EQ(conductor.journal().front(), Created(to));
  EXPECT_THAT(conductor.cleanup_list(), IsEmpty());
  conductor.Undo();
  EXPECT_EQ(test_support::SnapshotTree(scratch_.path()), original_);
}

TEST_F(FileConductorTest, UndoGoesOnPastAFailure) {
  const PathName copy = scratch_.Append(L"copy.txt");
  const PathName moved = scratch_.Append(L"moved.txt");
  FileConductor conductor(backups_);
  ASSERT_TRUE(conductor.MoveEntry(tree_.Append(L"a.txt"), moved, false));
  ASSERT_TRUE(conductor.CopyEntry(tree_.Append(L"sub\\b.bin"), copy));
  ASSERT_TRUE(::DeleteFileW(copy.value().c_str()));
  conductor.Undo();
  EXPECT_THAT(log_.text(),
              HasSubstr("DeleteFile failed while reversing copy to "));
  EXPECT_EQ(test_support::SnapshotTree(scratch_.path()), original_);
}

TEST_F(FileConductorTest, AFailedCopyBackKeepsTheOnlyRemainingCopy) {
  const PathName from = tree_.Append(L"a.txt");
  const PathName to = scratch_.Append(L"a.txt");
  fs_.MoveByCopying(from);
  FileConductor conductor(backups_);
  ASSERT_TRUE(conductor.MoveEntry(from, to, false));
  fs_.AddFault({.op = Op::kCopy, .path = to, .error = ERROR_DISK_FULL});
  conductor.Undo();
  EXPECT_THAT(log_.text(),
              HasSubstr("CopyFile failed while reversing copy-and-move of "));
  EXPECT_EQ(test_support::ReadTestFile(to), "alpha");
}

TEST_F(FileConductorTest, ALinkInsideATreeIsNeverEntered) {
  const PathName link = tree_.Append(L"sub");
  fs_.MarkDirectoryLink(link);
  {
    // A copy has to walk: the link stops it before anything behind it is read.
    FileConductor conductor(backups_);
    EXPECT_FALSE(conductor.CopyEntry(tree_, scratch_.Append(L"copy")));
    EXPECT_THAT(PathsOf(Op::kListChildren),
                testing::Not(testing::Contains(link.value())));
    conductor.Undo();
  }
  {
    // A manual move may move the link itself, never what it points to.
    fs_.AddFault({.op = Op::kMove, .path = tree_});
    fs_.AddFault({.op = Op::kMove, .path = link});
    FileConductor conductor(backups_);
    EXPECT_FALSE(conductor.MoveEntry(tree_, scratch_.Append(L"moved"), false));
    EXPECT_THAT(PathsOf(Op::kListChildren),
                testing::Not(testing::Contains(link.value())));
    EXPECT_THAT(log_.text(), HasSubstr("as it is a link"));
    fs_.ClearFaults();
    conductor.Undo();
  }
  EXPECT_EQ(test_support::SnapshotTree(scratch_.path()), original_);
}

TEST_F(FileConductorTest, FailingAnyStepOfATransactionIsUndoneExactly) {
  // A move that has to go child by child, a delete and a copy over an existing
  // tree.
  const PathName other = scratch_.Append(L"other");
  ASSERT_TRUE(::CreateDirectoryW(other.value().c_str(), nullptr));
  test_support::WriteTestFile(other.Append(L"old.txt"), "old");
  original_ = test_support::SnapshotTree(scratch_.path());
  auto run = [&](FileConductor& conductor) {
    fs_.AddFault({.op = Op::kMove, .path = tree_.Append(L"sub"), .nth = 1});
    return conductor.MoveEntry(tree_.Append(L"sub"), scratch_.Append(L"sub2"),
                               false) &&
           conductor.DeleteEntry(other) && conductor.CopyEntry(tree_, other) &&
           conductor.DeleteEntry(tree_.Append(L"a.txt"));
  };
  int steps = 0;
  {
    FileConductor conductor(backups_);
    ASSERT_TRUE(run(conductor));
    steps = fs_.call_count();
    conductor.Undo();
  }
  ASSERT_EQ(test_support::SnapshotTree(scratch_.path()), original_);
  // A fault may also claim that something is missing which is there.
  for (DWORD error : {ERROR_ACCESS_DENIED, ERROR_FILE_NOT_FOUND}) {
    for (bool sticky : {false, true}) {
      for (int n = 1; n <= steps; ++n) {
        SCOPED_TRACE(testing::Message() << "step " << n << " error " << error
                                        << (sticky ? " sticky" : ""));
        fs_.ClearFaults();
        fs_.ClearCalls();
        fs_.FailNthCall(n, error, sticky);
        {
          FileConductor conductor(backups_);
          run(conductor);
          fs_.ClearFaults();
          conductor.Undo();
        }
        ASSERT_EQ(test_support::SnapshotTree(scratch_.path()), original_);
      }
    }
  }
}

struct IdenticalCase {
  const char* name;
  const char* source_file;       // Contents of source\f, or null for none.
  const char* destination_file;  // Contents of destination\f, or null for none.
  bool destination_extra;        // destination\extra exists.
  bool destination_is_file;      // destination is a file, not a directory.
  bool identical;
};

class IdenticalFileHierarchyTest
    : public FileConductorTest,
      public ::testing::WithParamInterface<IdenticalCase> {};

TEST_P(IdenticalFileHierarchyTest, ComparesKindsNamesAndSizes) {
  const IdenticalCase& c = GetParam();
  const PathName source = scratch_.Append(L"s");
  const PathName destination = scratch_.Append(L"d");
  ASSERT_TRUE(::CreateDirectoryW(source.value().c_str(), nullptr));
  if (c.destination_is_file) {
    test_support::WriteTestFile(destination, "file");
  } else {
    ASSERT_TRUE(::CreateDirectoryW(destination.value().c_str(), nullptr));
    if (c.destination_file)
      test_support::WriteTestFile(destination.Append(L"f"), c.destination_file);
    if (c.destination_extra)
      test_support::WriteTestFile(destination.Append(L"extra"), "x");
  }
  if (c.source_file)
    test_support::WriteTestFile(source.Append(L"f"), c.source_file);
  EXPECT_EQ(IsIdenticalFileHierarchy(source, destination), c.identical);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdenticalFileHierarchyTest,
    ::testing::Values(
        IdenticalCase{"SameSizeOtherBytes", "abc", "xyz", false, false, true},
        IdenticalCase{"ExtraInDestination", "abc", "abc", true, false, true},
        IdenticalCase{"SizeDiffers", "abc", "abcd", false, false, false},
        IdenticalCase{"MissingInDestination", "abc", nullptr, false, false,
                      false},
        IdenticalCase{"TypesDiffer", nullptr, nullptr, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileConductorTest, IdenticalFileHierarchyDoesNotLookThroughLinks) {
  const PathName copy = scratch_.Append(L"copy");
  FileConductor conductor(backups_);
  ASSERT_TRUE(conductor.CopyEntry(tree_, copy));
  EXPECT_TRUE(IsIdenticalFileHierarchy(tree_, copy));
  fs_.MarkDirectoryLink(copy.Append(L"sub"));
  EXPECT_FALSE(IsIdenticalFileHierarchy(tree_, copy));
}

TEST_F(FileConductorTest, IdenticalFileHierarchyReportsAWalkError) {
  const PathName copy = scratch_.Append(L"copy");
  FileConductor conductor(backups_);
  ASSERT_TRUE(conductor.CopyEntry(tree_, copy));
  fs_.AddFault(
      {.op = Op::kListChildren, .path = tree_, .error = ERROR_ACCESS_DENIED});
  EXPECT_FALSE(IsIdenticalFileHierarchy(tree_, copy));
  EXPECT_THAT(log_.text(), HasSubstr(" with error: FILE_ERROR_ACCESS_DENIED"));
}

}  // namespace
}  // namespace installer
