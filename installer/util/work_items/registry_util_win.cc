#include "installer/util/work_items/registry_util_win.h"

#include <utility>

#include "kit/logging.h"
#include "kit/win/registry_key.h"

namespace installer {

ValueEqualsMatcher::ValueEqualsMatcher(std::wstring value)
    : value_(std::move(value)) {}

ValueEqualsMatcher::~ValueEqualsMatcher() = default;

bool ValueEqualsMatcher::Evaluate(const std::wstring& value) const {
  return value == value_;
}

bool DeleteRegistryKey(HKEY predefined_root, std::wstring_view key_path,
                       REGSAM wow64_access) {
  VLOG(1) << "Deleting registry key " << key_path;
  if (key_path.find_first_not_of(L'\\') == std::wstring_view::npos) {
    LOG(ERROR) << "Refusing to delete a registry root: the key path \""
               << key_path << "\" names no key below it.";
    return false;
  }
  kit::RegistryKey key;
  LONG result = key.Open(predefined_root, key_path, wow64_access | DELETE);
  if (result == ERROR_FILE_NOT_FOUND) return true;
  if (result == ERROR_SUCCESS) {
    result = key.DeleteKeyAndSubkeys();
    if (result == ERROR_SUCCESS) return true;
  }
  LOG(ERROR) << "Failed to delete registry key: " << key_path
             << " error: " << result;
  return false;
}

bool DeleteRegistryValue(HKEY predefined_root, std::wstring_view key_path,
                         REGSAM wow64_access, std::wstring_view value_name) {
  kit::RegistryKey key;
  LONG result =
      key.Open(predefined_root, key_path, wow64_access | KEY_SET_VALUE);
  if (result == ERROR_SUCCESS) result = key.DeleteValue(value_name);
  if (result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND) return true;
  LOG(ERROR) << "Failed to delete registry value: " << value_name
             << " error: " << result;
  return false;
}

ConditionalDeleteResult DeleteRegistryKeyIf(
    HKEY predefined_root, std::wstring_view key_to_delete_path,
    std::wstring_view key_to_test_path, REGSAM wow64_access,
    std::wstring_view value_name, const RegistryValueMatcher& matcher) {
  {
    kit::RegistryKey key;
    std::wstring value;
    if (key.Open(predefined_root, key_to_test_path,
                 wow64_access | KEY_QUERY_VALUE) != ERROR_SUCCESS ||
        key.ReadValue(value_name, &value) != ERROR_SUCCESS ||
        !matcher.Evaluate(value)) {
      return NOT_FOUND;
    }
  }  // The tested key is closed before its tree may be deleted.
  return DeleteRegistryKey(predefined_root, key_to_delete_path, wow64_access)
             ? DELETED
             : DELETE_FAILED;
}

ConditionalDeleteResult DeleteRegistryValueIf(
    HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
    const wchar_t* value_name, const RegistryValueMatcher& matcher) {
  const std::wstring name = value_name ? value_name : L"";
  kit::RegistryKey key;
  std::wstring value;
  if (key.Open(predefined_root, key_path,
               wow64_access | KEY_SET_VALUE | KEY_QUERY_VALUE) !=
          ERROR_SUCCESS ||
      key.ReadValue(name, &value) != ERROR_SUCCESS ||
      !matcher.Evaluate(value)) {
    return NOT_FOUND;
  }
  const LONG result = key.DeleteValue(name);
  if (result == ERROR_SUCCESS) return DELETED;
  LOG(ERROR) << "Failed to delete registry value: "
             << (value_name ? value_name : L"(Default)")
             << " error: " << result;
  return DELETE_FAILED;
}

}  // namespace installer
