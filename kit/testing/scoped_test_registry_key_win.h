#ifndef KIT_TESTING_SCOPED_TEST_REGISTRY_KEY_WIN_H_
#define KIT_TESTING_SCOPED_TEST_REGISTRY_KEY_WIN_H_

// Test support: a registry key path of the running test's own, so that tests
// running side by side in one prefix never meet in the registry.

#include <string>
#include <string_view>

namespace kit::test_support {

// The path "Software\KestravTest\<area>\<suite>.<test>", cleared with
// everything below it (in HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, both
// views) when made and when the scope ends. Nothing is created: the test
// makes the keys it needs below or at the path, in either hive.
class ScopedTestRegistryKey {
 public:
  explicit ScopedTestRegistryKey(std::wstring_view area);
  ScopedTestRegistryKey(const ScopedTestRegistryKey&) = delete;
  ScopedTestRegistryKey& operator=(const ScopedTestRegistryKey&) = delete;
  ~ScopedTestRegistryKey();

  const std::wstring& path() const { return path_; }

 private:
  void Clear() const;

  std::wstring path_;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_SCOPED_TEST_REGISTRY_KEY_WIN_H_
