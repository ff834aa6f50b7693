#ifndef INSTALLER_SETUP_USER_CLEANUP_TESTING_FAKE_USER_HIVE_LOADER_WIN_H_
#define INSTALLER_SETUP_USER_CLEANUP_TESTING_FAKE_USER_HIVE_LOADER_WIN_H_

// Test support: a hive loader that mounts an empty key in place of a hive
// file (Wine cannot read Windows' binary hives), records every call and
// fails the calls a test chooses.

#include <windows.h>

#include <string>
#include <vector>

#include "installer/setup/user_cleanup/user_hive_loader_win.h"

namespace installer::test_support {

// Put in place with ScopedUserHiveLoaderOverride. A load creates the key
// `root`\`subkey` with the REG_SZ "HiveFile" naming the file; an unload
// deletes that key with everything below it, even when the test makes the
// unload report a failure, so that no test leaves a key behind.
class FakeUserHiveLoader : public UserHiveLoader {
 public:
  FakeUserHiveLoader();
  ~FakeUserHiveLoader() override;

  // The status the next loads or unloads report (ERROR_SUCCESS by default);
  // a failed load mounts nothing.
  void set_load_result(LONG result) { load_result_ = result; }
  void set_unload_result(LONG result) { unload_result_ = result; }

  // "load <subkey> <file>" and "unload <subkey>", oldest first.
  const std::vector<std::wstring>& calls() const { return calls_; }
  // The subkeys mounted and not yet taken down.
  const std::vector<std::wstring>& mounted() const { return mounted_; }

  LONG LoadHive(HKEY root, const wchar_t* subkey, const wchar_t* file) override;
  LONG UnloadHive(HKEY root, const wchar_t* subkey) override;

 private:
  LONG load_result_ = ERROR_SUCCESS;
  LONG unload_result_ = ERROR_SUCCESS;
  std::vector<std::wstring> calls_;
  std::vector<std::wstring> mounted_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_USER_CLEANUP_TESTING_FAKE_USER_HIVE_LOADER_WIN_H_
