#include "installer/setup/user_cleanup/testing/fake_user_hive_loader_win.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "kit/win/registry_key.h"

namespace installer::test_support {

FakeUserHiveLoader::FakeUserHiveLoader() = default;
FakeUserHiveLoader::~FakeUserHiveLoader() = default;

LONG FakeUserHiveLoader::LoadHive(HKEY root, const wchar_t* subkey,
                                  const wchar_t* file) {
  calls_.push_back(std::wstring(L"load ") + subkey + L" " + file);
  if (load_result_ != ERROR_SUCCESS) return load_result_;
  kit::RegistryKey key;
  const LONG result = key.Create(root, subkey, KEY_ALL_ACCESS);
  if (result != ERROR_SUCCESS) return result;
  key.WriteValue(L"HiveFile", file);
  mounted_.push_back(subkey);
  return ERROR_SUCCESS;
}

LONG FakeUserHiveLoader::UnloadHive(HKEY root, const wchar_t* subkey) {
  calls_.push_back(std::wstring(L"unload ") + subkey);
  const auto it = std::find(mounted_.begin(), mounted_.end(), subkey);
  if (it == mounted_.end()) return ERROR_FILE_NOT_FOUND;
  mounted_.erase(it);
  kit::RegistryKey key(root, subkey, KEY_ALL_ACCESS | DELETE);
  if (key.Valid()) key.DeleteKeyAndSubkeys();
  return unload_result_;
}

}  // namespace installer::test_support
