// Test helper for the Wine tests that need a restart or a link planted from the
// host side.
//   reboot <parent>: deletes a self-cleaning temporary directory under <parent>
//   while one of
//     its files is held open, so that what stays is scheduled for deletion at
//     reboot.
//   links <root>: copies, deletes and schedules for reboot deletion
//   <root>\tree, which holds a
//     link to <root>\outside; nothing behind the link may be copied, deleted or
//     scheduled.
// Prints the pending reboot-time operations; exits 0 when everything went as it
// should.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "installer/util/file_items/delete_after_reboot_win.h"
#include "installer/util/file_items/delete_tree_work_item.h"
#include "installer/util/file_items/file_conductor_win.h"
#include "installer/util/file_items/self_cleaning_temp_dir_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/path_name.h"
#include "kit/string_conversions.h"

namespace {

using kit::PathName;

bool WriteFileText(const PathName& path, const char* text) {
  HANDLE file = ::CreateFileW(path.value().c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = ::WriteFile(file, text, static_cast<DWORD>(std::strlen(text)),
                              &written, nullptr);
  ::CloseHandle(file);
  return ok;
}

// Prints the pending operations; true when one of them deletes `path`.
bool PrintPendingMoves(const PathName& path) {
  std::vector<installer::PendingMove> moves;
  if (FAILED(installer::ReadPendingMoves(&moves))) return false;
  bool found = false;
  for (const installer::PendingMove& move : moves) {
    std::printf("pending: %s -> %s\n", kit::WideToUTF8(move.source).c_str(),
                kit::WideToUTF8(move.destination).c_str());
    found |= move.destination.empty() &&
             installer::StripPendingMovePrefixes(move.source) == path.value();
  }
  return found;
}

int ScheduleHeldFile(const PathName& parent) {
  installer::SelfCleaningTempDir dir;
  if (!dir.Initialize(parent, L"work")) return 10;
  const PathName held = dir.path().Append(L"held.dll");
  if (!WriteFileText(dir.path().Append(L"loose.txt"), "loose") ||
      !::CreateDirectoryW(dir.path().Append(L"sub").value().c_str(), nullptr) ||
      !WriteFileText(dir.path().Append(L"sub\\inner.txt"), "inner") ||
      !WriteFileText(held, "held")) {
    return 11;
  }
  // Held like a loaded library: others may read it, nobody may delete it.
  HANDLE handle =
      ::CreateFileW(held.value().c_str(), GENERIC_READ, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return 12;
  const bool deleted = dir.Delete();
  ::CloseHandle(handle);
  if (!deleted || !dir.path().empty()) return 13;
  return PrintPendingMoves(held) ? 0 : 14;
}

int NeverFollowLinks(const PathName& root) {
  const PathName tree = root.Append(L"tree");
  const PathName backups = root.Append(L"backups");
  if (!::CreateDirectoryW(backups.value().c_str(), nullptr)) return 20;
  {
    // A copy would have to read through the link: it fails and leaves nothing.
    installer::FileConductor conductor(backups);
    if (conductor.CopyEntry(tree, root.Append(L"copy"))) return 21;
    conductor.Undo();
  }
  {
    // Destroying the item deletes the backup: the link itself where the system
    // allows it, never what it points to. What stays goes at the restart.
    auto item = installer::WorkItem::CreateDeleteTreeWorkItem(tree, backups);
    if (!item->Do()) return 22;
  }
  if (!installer::ScheduleDirectoryDeleteAfterReboot(backups)) return 23;
  PrintPendingMoves(backups);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"reboot")
    return ScheduleHeldFile(PathName(argv[2]));
  if (argc == 3 && std::wstring(argv[1]) == L"links")
    return NeverFollowLinks(PathName(argv[2]));
  std::fprintf(stderr,
               "usage: file_items_wine_helper reboot|links <directory>\n");
  return 2;
}
