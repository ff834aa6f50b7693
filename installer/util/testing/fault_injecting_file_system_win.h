#ifndef INSTALLER_UTIL_TESTING_FAULT_INJECTING_FILE_SYSTEM_WIN_H_
#define INSTALLER_UTIL_TESTING_FAULT_INJECTING_FILE_SYSTEM_WIN_H_

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "installer/util/file_items/file_system_win.h"

namespace installer::test_support {

// A file system for tests: passes every call through to another one (the real
// disk by default) and records it, but can make chosen calls fail with a chosen
// error, report directories as links, and complete a move by copying (as a move
// across volumes does). Pauses are recorded and never wait. Reboot-time moves
// are recorded and never reach the registry.
class FaultInjectingFileSystem : public FileSystem {
 public:
  enum class Op {
    kAny,
    kMove,
    kCopy,
    kDeleteFile,
    kRemoveDirectory,
    kMakeDirectory,
    kMakeDirectories,
    kMakeUniqueDirectory,
    kGetAttributes,
    kSetAttributes,
    kExists,
    kGetInfo,
    kListChildren,
    kRemoveTree,
  };

  struct Call {
    Op op;
    kit::PathName path;
    kit::PathName other;  // The destination of a move or copy.
    DWORD flags = 0;      // Move flags.
    bool failed = false;  // Failed by an injected fault.
  };

  // Calls of `op` (any op for kAny) on `path` and `other` (any when empty) fail
  // with `error`: the `nth` such call only (1-based), or every one when `nth`
  // is 0. A failing listing first returns `entries_before_error` children.
  struct Fault {
    Op op = Op::kAny;
    kit::PathName path;
    kit::PathName other;
    int nth = 0;
    DWORD error = ERROR_ACCESS_DENIED;
    size_t entries_before_error = 0;
    int seen = 0;  // Matching calls so far; kept by the file system.
  };

  FaultInjectingFileSystem();
  explicit FaultInjectingFileSystem(FileSystem* inner);
  ~FaultInjectingFileSystem() override;

  void AddFault(const Fault& fault) { faults_.push_back(fault); }
  // The `n`th call of any kind (1-based) fails with `error`. When `sticky`,
  // every later call with the same kind and paths fails too, as a persistent
  // fault would make it.
  void FailNthCall(int n, DWORD error, bool sticky);
  void ClearFaults();
  // `path` is reported as a directory link by attribute queries and listings.
  void MarkDirectoryLink(const kit::PathName& path) {
    links_.insert(path.value());
  }
  // A move of `from` copies it and leaves the source in place.
  void MoveByCopying(const kit::PathName& from) {
    copy_moves_.insert(from.value());
  }

  const std::vector<Call>& calls() const { return calls_; }
  int call_count() const { return static_cast<int>(calls_.size()); }
  int pauses() const { return pauses_; }
  // Calls of `op` made so far.
  std::vector<Call> CallsOf(Op op) const;
  void ClearCalls() { calls_.clear(); }

  bool MovePath(const kit::PathName& from, const kit::PathName& to,
                DWORD flags) override;
  bool CopyFileNoReplace(const kit::PathName& from,
                         const kit::PathName& to) override;
  bool DeleteOneFile(const kit::PathName& path) override;
  bool RemoveEmptyDirectory(const kit::PathName& path) override;
  bool MakeDirectory(const kit::PathName& path) override;
  bool MakeDirectories(const kit::PathName& path) override;
  bool MakeUniqueDirectory(const kit::PathName& parent,
                           kit::PathName* created) override;
  DWORD GetAttributes(const kit::PathName& path) override;
  bool SetAttributes(const kit::PathName& path, DWORD attributes) override;
  bool Exists(const kit::PathName& path) override;
  bool GetInfo(const kit::PathName& path, kit::FileInfo* info) override;
  DWORD ListChildren(const kit::PathName& dir,
                     std::vector<Entry>* children) override;
  bool RemoveTree(const kit::PathName& path) override;
  void Pause(DWORD milliseconds) override;

 private:
  // Records the call; returns the fault that fails it, or null.
  const Fault* Begin(Op op, const kit::PathName& path,
                     const kit::PathName& other = {}, DWORD flags = 0);
  bool IsLink(const kit::PathName& path) const {
    return links_.count(path.value()) > 0;
  }

  FileSystem* inner_;
  std::vector<Fault> faults_;
  std::vector<Call> calls_;
  std::set<std::wstring> links_;
  std::set<std::wstring> copy_moves_;
  int fail_nth_call_ = 0;
  Fault nth_fault_;
  bool fail_nth_sticky_ = false;
  int pauses_ = 0;
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_TESTING_FAULT_INJECTING_FILE_SYSTEM_WIN_H_
