#ifndef INSTALLER_UTIL_WORK_ITEMS_REGISTRY_UTIL_WIN_H_
#define INSTALLER_UTIL_WORK_ITEMS_REGISTRY_UTIL_WIN_H_

// Registry deletions outside of work items: of keys and of values, outright or
// when a string value matches.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace installer {

// The outcome of a conditional delete.
enum ConditionalDeleteResult : int32_t {
  // The key or value is missing, cannot be read as a string, or does not
  // match.
  NOT_FOUND = 0,
  DELETED = 1,
  DELETE_FAILED = 2,
};

// Decides whether a registry string value qualifies for deletion.
class RegistryValueMatcher {
 public:
  virtual ~RegistryValueMatcher() = default;
  virtual bool Evaluate(const std::wstring& value) const = 0;
};

// Matches a text equal to the given one, case-sensitively.
class ValueEqualsMatcher : public RegistryValueMatcher {
 public:
  explicit ValueEqualsMatcher(std::wstring value);
  ~ValueEqualsMatcher() override;
  bool Evaluate(const std::wstring& value) const override;

 private:
  std::wstring value_;
};

// All of these OR `wow64_access` (0, KEY_WOW64_32KEY or KEY_WOW64_64KEY)
// into the access mask of every key they open.

// Deletes the key at `key_path` with everything below it. A missing key
// counts as deleted. An empty key path (or one of backslashes only), which
// would name the whole root, is refused.
bool DeleteRegistryKey(HKEY predefined_root, std::wstring_view key_path,
                       REGSAM wow64_access);

// Deletes one value; a missing key or value counts as deleted.
bool DeleteRegistryValue(HKEY predefined_root, std::wstring_view key_path,
                         REGSAM wow64_access, std::wstring_view value_name);

// Deletes the key at `key_to_delete_path` (as DeleteRegistryKey) when the
// string value `value_name` of the key at `key_to_test_path` satisfies
// `matcher`. The two paths may name the same key.
ConditionalDeleteResult DeleteRegistryKeyIf(
    HKEY predefined_root, std::wstring_view key_to_delete_path,
    std::wstring_view key_to_test_path, REGSAM wow64_access,
    std::wstring_view value_name, const RegistryValueMatcher& matcher);

// Deletes the string value `value_name` (null for the key's default value)
// when it satisfies `matcher`.
ConditionalDeleteResult DeleteRegistryValueIf(
    HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
    const wchar_t* value_name, const RegistryValueMatcher& matcher);

}  // namespace installer

#endif  // INSTALLER_UTIL_WORK_ITEMS_REGISTRY_UTIL_WIN_H_
