#ifndef INSTALLER_UTIL_TESTING_REGISTRY_TEST_UTIL_WIN_H_
#define INSTALLER_UTIL_TESTING_REGISTRY_TEST_UTIL_WIN_H_

// Registry helper for tests: a text dump of a key tree for comparing registry
// states.

#include <windows.h>

#include <string>
#include <string_view>

namespace installer::test_support {

// A canonical text of the key tree at `path` (one line per key and per
// value, with its type and bytes, sorted), for comparing registry states in
// tests; "(missing)" when the key does not exist.
std::string DumpRegistryTree(HKEY root, std::wstring_view path,
                             REGSAM wow64_access);

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_TESTING_REGISTRY_TEST_UTIL_WIN_H_
