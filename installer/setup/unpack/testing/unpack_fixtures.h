#ifndef INSTALLER_SETUP_UNPACK_TESTING_UNPACK_FIXTURES_H_
#define INSTALLER_SETUP_UNPACK_TESTING_UNPACK_FIXTURES_H_

// Test support: the payloads the build makes
// (testdata/make_unpack_fixtures.py), patches between the two inner archives,
// and file helpers.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/path_name.h"

namespace installer::test_support {

using Bytes = std::vector<uint8_t>;

// The folder of the built payloads and the resource image.
kit::PathName UnpackFixture(const std::wstring& name);

Bytes ReadBytes(const kit::PathName& path);
void WriteBytes(const kit::PathName& path, const Bytes& bytes);
// The names directly inside `dir`, sorted; none when it is absent.
std::vector<std::wstring> NamesIn(const kit::PathName& dir);

// Patches that turn tresk_v1.7z into tresk_v2.7z.
Bytes MakeVarnickPatch(const Bytes& old_file, const Bytes& new_file);
Bytes MakeBsdiffPatch(const Bytes& old_file, const Bytes& new_file);

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_UNPACK_TESTING_UNPACK_FIXTURES_H_
