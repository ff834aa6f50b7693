#include "installer/util/testing/test_file_tree_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "kit/win/directory_walker.h"
#include "kit/win/file_util.h"

namespace installer::test_support {

void WriteTestFile(const kit::PathName& path, std::string_view contents) {
  HANDLE file = ::CreateFileW(path.value().c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot create the test file";
  DWORD written = 0;
  EXPECT_TRUE(::WriteFile(file, contents.data(),
                          static_cast<DWORD>(contents.size()), &written,
                          nullptr));
  ::CloseHandle(file);
}

std::string ReadTestFile(const kit::PathName& path) {
  HANDLE file =
      ::CreateFileW(path.value().c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<unreadable>";
  std::string contents;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    contents.append(buffer, read);
  }
  ::CloseHandle(file);
  return contents;
}

bool IsDirectoryOnDisk(const kit::PathName& path) {
  return kit::DirectoryExists(path);
}

TreeSnapshot SnapshotTree(const kit::PathName& root) {
  TreeSnapshot snapshot;
  kit::DirectoryWalker walker(
      root, /*recursive=*/true,
      kit::DirectoryWalker::FILES | kit::DirectoryWalker::DIRECTORIES);
  for (kit::PathName entry = walker.Next(); !entry.empty();
       entry = walker.Next()) {
    const std::wstring relative = entry.value().substr(root.value().size() + 1);
    if (walker.IsDirectory()) {
      snapshot[relative] = "<dir>";
    } else {
      const bool read_only =
          walker.find_data().dwFileAttributes & FILE_ATTRIBUTE_READONLY;
      snapshot[relative] = (read_only ? "R:" : "") + ReadTestFile(entry);
    }
  }
  return snapshot;
}

}  // namespace installer::test_support
