#ifndef INSTALLER_SETUP_UNPACK_TESTING_STORED_SEVEN_ZIP_H_
#define INSTALLER_SETUP_UNPACK_TESTING_STORED_SEVEN_ZIP_H_

// Test support: 7z archives that store files as they are, for payloads whose
// contents (patches) are made while the test runs.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace installer::test_support {

using StoredFile = std::pair<std::wstring, std::vector<uint8_t>>;

// An archive holding each of `files` (plain names, non-empty contents) in its
// own copy-coded folder, in the given order, with their CRCs.
std::vector<uint8_t> MakeStoredSevenZip(const std::vector<StoredFile>& files);

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_UNPACK_TESTING_STORED_SEVEN_ZIP_H_
