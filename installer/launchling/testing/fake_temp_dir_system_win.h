#ifndef INSTALLER_LAUNCHLING_TESTING_FAKE_TEMP_DIR_SYSTEM_WIN_H_
#define INSTALLER_LAUNCHLING_TESTING_FAKE_TEMP_DIR_SYSTEM_WIN_H_

// Test support: the temporary directory's system calls with random draws,
// volume flags and an owner SID that a test sets, counting the calls, and
// directories created for real with the descriptor each was given recorded.

#include <windows.h>

#include <string>
#include <vector>

#include "installer/launchling/temp_dir_system_win.h"

namespace launchling::test_support {

class FakeTempDirSystem final : public TempDirSystem {
 public:
  // The random draws in order, each written high byte first (0xABCDE123
  // names "CR_ABCDE.tmp"); after them, draws that differ in their first five
  // digits. A failing source fails every draw.
  std::vector<DWORD> draws;
  bool random_fails = false;

  // A volume whose flags cannot be read, or its flags.
  bool volume_known = true;
  DWORD volume_flags = FILE_PERSISTENT_ACLS;

  // The owner SID text; a non-zero error fails the lookup with it.
  std::wstring owner_sid = L"S-1-5-32-544";
  DWORD owner_error = ERROR_SUCCESS;

  int random_calls = 0;
  int owner_lookups = 0;
  // For each directory creation in order: a copy of the self-relative
  // descriptor it was given, empty for none.
  std::vector<std::vector<BYTE>> directory_descriptors;

  bool GenerateRandom(void* buffer, ULONG size) override;
  bool GetVolumeFlags(const wchar_t* path, DWORD* flags) override;
  bool GetProcessOwnerSid(wchar_t** sid_text) override;
  bool MakeDirectory(const wchar_t* path,
                     SECURITY_ATTRIBUTES* attributes) override;
};

}  // namespace launchling::test_support

#endif  // INSTALLER_LAUNCHLING_TESTING_FAKE_TEMP_DIR_SYSTEM_WIN_H_
