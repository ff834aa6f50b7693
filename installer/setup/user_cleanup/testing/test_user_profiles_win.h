#ifndef INSTALLER_SETUP_USER_CLEANUP_TESTING_TEST_USER_PROFILES_WIN_H_
#define INSTALLER_SETUP_USER_CLEANUP_TESTING_TEST_USER_PROFILES_WIN_H_

// Test support: local user profiles that are not logged on, added to the
// machine's ProfileList for a test, and hive files Wine can mount.

#include <string>
#include <vector>

#include "kit/path_name.h"
#include "kit/testing/named_test_lock_win.h"

namespace installer::test_support {

// A SID whose profile is listed before the Wine user's
// ("S-1-5-21-0-0-0-1000"), so that a walk meets it first, and one listed
// after it.
inline constexpr wchar_t kFirstTestSid[] = L"S-1-5-21-0-0-0-1";
inline constexpr wchar_t kLastTestSid[] = L"S-1-5-21-0-0-0-2";

// Holds the lock of the ProfileList for its lifetime; the profiles it adds
// are removed again at its end (and any a crashed test left, at its start).
class TestUserProfiles {
 public:
  TestUserProfiles();
  TestUserProfiles(const TestUserProfiles&) = delete;
  TestUserProfiles& operator=(const TestUserProfiles&) = delete;
  ~TestUserProfiles();

  // Lists the profile of `sid` with `directory` as its ProfileImagePath.
  void Add(const std::wstring& sid, const kit::PathName& directory);

 private:
  void RemoveAll();

  kit::test_support::NamedTestLock lock_{L"Local\\KestravTestProfileListLock"};
};

// Writes the HKEY_CURRENT_USER key `key_path` with everything below it to
// `file` in the registry's saved form (RegSaveKeyW), which under Wine is the
// text form RegLoadKeyW accepts. `file` must not exist.
void SaveHiveFile(const std::wstring& key_path, const kit::PathName& file);

// The names of HKEY_LOCAL_MACHINE's direct subkeys, for seeing that a walk
// left no mounted hive behind.
std::vector<std::wstring> MachineRootSubkeys();

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_USER_CLEANUP_TESTING_TEST_USER_PROFILES_WIN_H_
