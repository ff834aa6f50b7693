#include "installer/util/testing/fault_injecting_file_system_win.h"

#include <utility>

namespace installer::test_support {

FaultInjectingFileSystem::FaultInjectingFileSystem()
    : FaultInjectingFileSystem(&GetRealFileSystem()) {}

FaultInjectingFileSystem::FaultInjectingFileSystem(FileSystem* inner)
    : inner_(inner) {}

FaultInjectingFileSystem::~FaultInjectingFileSystem() = default;

void FaultInjectingFileSystem::FailNthCall(int n, DWORD error, bool sticky) {
  fail_nth_call_ = n;
  nth_fault_ = Fault{};
  nth_fault_.error = error;
  fail_nth_sticky_ = sticky;
}

void FaultInjectingFileSystem::ClearFaults() {
  faults_.clear();
  fail_nth_call_ = 0;
}

std::vector<FaultInjectingFileSystem::Call> FaultInjectingFileSystem::CallsOf(
    Op op) const {
  std::vector<Call> result;
  for (const Call& call : calls_) {
    if (call.op == op) result.push_back(call);
  }
  return result;
}

const FaultInjectingFileSystem::Fault* FaultInjectingFileSystem::Begin(
    Op op, const kit::PathName& path, const kit::PathName& other, DWORD flags) {
  calls_.push_back({op, path, other, flags, false});
  const Fault* failing = nullptr;
  if (fail_nth_call_ != 0 && call_count() == fail_nth_call_) {
    failing = &nth_fault_;
    if (fail_nth_sticky_) {
      Fault repeat = nth_fault_;
      repeat.op = op;
      repeat.path = path;
      repeat.other = other;
      faults_.push_back(repeat);
    }
  } else {
    for (Fault& fault : faults_) {
      if (fault.op != Op::kAny && fault.op != op) continue;
      if (!fault.path.empty() && !(fault.path == path)) continue;
      if (!fault.other.empty() && !(fault.other == other)) continue;
      ++fault.seen;
      if (fault.nth == 0 || fault.seen == fault.nth) {
        failing = &fault;
        break;
      }
    }
  }
  if (failing) {
    calls_.back().failed = true;
    ::SetLastError(failing->error);
  }
  return failing;
}

bool FaultInjectingFileSystem::MovePath(const kit::PathName& from,
                                        const kit::PathName& to, DWORD flags) {
  if (Begin(Op::kMove, from, to, flags)) return false;
  if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) return true;
  if (copy_moves_.count(from.value()))
    return inner_->CopyFileNoReplace(from, to);
  return inner_->MovePath(from, to, flags);
}

bool FaultInjectingFileSystem::CopyFileNoReplace(const kit::PathName& from,
                                                 const kit::PathName& to) {
  if (Begin(Op::kCopy, from, to)) return false;
  return inner_->CopyFileNoReplace(from, to);
}

bool FaultInjectingFileSystem::DeleteOneFile(const kit::PathName& path) {
  if (Begin(Op::kDeleteFile, path)) return false;
  return inner_->DeleteOneFile(path);
}

bool FaultInjectingFileSystem::RemoveEmptyDirectory(const kit::PathName& path) {
  if (Begin(Op::kRemoveDirectory, path)) return false;
  return inner_->RemoveEmptyDirectory(path);
}

bool FaultInjectingFileSystem::MakeDirectory(const kit::PathName& path) {
  if (Begin(Op::kMakeDirectory, path)) return false;
  return inner_->MakeDirectory(path);
}

bool FaultInjectingFileSystem::MakeDirectories(const kit::PathName& path) {
  if (Begin(Op::kMakeDirectories, path)) return false;
  return inner_->MakeDirectories(path);
}

bool FaultInjectingFileSystem::MakeUniqueDirectory(const kit::PathName& parent,
                                                   kit::PathName* created) {
  if (Begin(Op::kMakeUniqueDirectory, parent)) return false;
  if (!inner_->MakeUniqueDirectory(parent, created)) return false;
  calls_.back().other = *created;
  return true;
}

DWORD FaultInjectingFileSystem::GetAttributes(const kit::PathName& path) {
  if (Begin(Op::kGetAttributes, path)) return INVALID_FILE_ATTRIBUTES;
  DWORD attributes = inner_->GetAttributes(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && IsLink(path)) {
    attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  }
  return attributes;
}

bool FaultInjectingFileSystem::SetAttributes(const kit::PathName& path,
                                             DWORD attributes) {
  if (Begin(Op::kSetAttributes, path)) return false;
  return inner_->SetAttributes(path, attributes);
}

bool FaultInjectingFileSystem::Exists(const kit::PathName& path) {
  if (Begin(Op::kExists, path)) return false;
  return inner_->Exists(path);
}

bool FaultInjectingFileSystem::GetInfo(const kit::PathName& path,
                                       kit::FileInfo* info) {
  if (Begin(Op::kGetInfo, path)) return false;
  if (!inner_->GetInfo(path, info)) return false;
  if (IsLink(path)) {
    info->is_reparse_point = true;
    info->attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  }
  return true;
}

DWORD FaultInjectingFileSystem::ListChildren(const kit::PathName& dir,
                                             std::vector<Entry>* children) {
  const Fault* fault = Begin(Op::kListChildren, dir);
  std::vector<Entry> found;
  const DWORD error = inner_->ListChildren(dir, &found);
  for (Entry& entry : found) {
    if (IsLink(entry.path)) entry.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  }
  if (fault) {
    if (found.size() > fault->entries_before_error)
      found.resize(fault->entries_before_error);
  }
  for (Entry& entry : found) children->push_back(std::move(entry));
  return fault ? fault->error : error;
}

bool FaultInjectingFileSystem::RemoveTree(const kit::PathName& path) {
  if (Begin(Op::kRemoveTree, path)) return false;
  return inner_->RemoveTree(path);
}

void FaultInjectingFileSystem::Pause(DWORD milliseconds) { ++pauses_; }

}  // namespace installer::test_support
