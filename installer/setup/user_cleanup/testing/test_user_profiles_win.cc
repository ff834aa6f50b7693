#include "installer/setup/user_cleanup/testing/test_user_profiles_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "installer/setup/user_cleanup/scoped_token_privilege_win.h"
#include "kit/path_name.h"
#include "kit/win/registry_key.h"

namespace installer::test_support {
namespace {

constexpr wchar_t kProfileListPath[] =
    L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

}  // namespace

TestUserProfiles::TestUserProfiles() { RemoveAll(); }

TestUserProfiles::~TestUserProfiles() { RemoveAll(); }

void TestUserProfiles::Add(const std::wstring& sid,
                           const kit::PathName& directory) {
  kit::RegistryKey key;
  ASSERT_EQ(
      key.Create(HKEY_LOCAL_MACHINE,
                 std::wstring(kProfileListPath) + L"\\" + sid, KEY_SET_VALUE),
      ERROR_SUCCESS);
  ASSERT_EQ(key.WriteValue(L"ProfileImagePath", directory.value()),
            ERROR_SUCCESS);
}

void TestUserProfiles::RemoveAll() {
  kit::RegistryKey list(HKEY_LOCAL_MACHINE, kProfileListPath, KEY_ALL_ACCESS);
  for (const wchar_t* sid : {kFirstTestSid, kLastTestSid}) {
    list.DeleteSubkeyTree(sid);
  }
}

void SaveHiveFile(const std::wstring& key_path, const kit::PathName& file) {
  const ScopedTokenPrivilege backup(L"SeBackupPrivilege");
  kit::RegistryKey key(HKEY_CURRENT_USER, key_path, KEY_READ);
  ASSERT_TRUE(key.Valid());
  ASSERT_EQ(::RegSaveKeyW(key.Handle(), file.value().c_str(), nullptr),
            ERROR_SUCCESS);
}

std::vector<std::wstring> MachineRootSubkeys() {
  std::vector<std::wstring> names;
  const kit::RegistryKey root(HKEY_LOCAL_MACHINE, L"", KEY_ENUMERATE_SUB_KEYS);
  root.GetSubkeyNames(&names);
  return names;
}

}  // namespace installer::test_support
