#ifndef INSTALLER_UTIL_TESTING_TEST_FILE_TREE_WIN_H_
#define INSTALLER_UTIL_TESTING_TEST_FILE_TREE_WIN_H_

// File helpers for tests: small reads and writes, and a snapshot of a tree for
// comparing it before and after.

#include <map>
#include <string>
#include <string_view>

#include "kit/path_name.h"

namespace installer::test_support {

// Writes `contents` to a new or existing file.
void WriteTestFile(const kit::PathName& path, std::string_view contents);
std::string ReadTestFile(const kit::PathName& path);
bool IsDirectoryOnDisk(const kit::PathName& path);

// Every file and directory below `root`, by path relative to it: a file maps to
// its bytes (with "R:" in front when it is read-only), a directory to "<dir>".
// A missing root gives an empty map.
using TreeSnapshot = std::map<std::wstring, std::string>;
TreeSnapshot SnapshotTree(const kit::PathName& root);

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_TESTING_TEST_FILE_TREE_WIN_H_
