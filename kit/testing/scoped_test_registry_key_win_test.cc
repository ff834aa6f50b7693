#include "kit/testing/scoped_test_registry_key_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "kit/win/registry_key.h"

namespace kit::test_support {
namespace {

bool Exists(HKEY root, const std::wstring& path) {
  return RegistryKey(root, path, KEY_READ).Valid();
}

TEST(ScopedTestRegistryKeyTest,
     ThePathIsTheTestsOwnAndIsClearedBeforeAndAfter) {
  std::wstring path;
  {
    ScopedTestRegistryKey key(L"KitTesting");
    path = key.path();
    EXPECT_EQ(path,
              L"Software\\KestravTest\\KitTesting\\ScopedTestRegistryKeyTest."
              L"ThePathIsTheTestsOwnAndIsClearedBeforeAndAfter");
    // A leftover of an earlier run is gone when the next one starts.
    RegistryKey made;
    ASSERT_EQ(made.Create(HKEY_CURRENT_USER, path + L"\\Below", KEY_WRITE),
              ERROR_SUCCESS);
    ASSERT_EQ(made.Create(HKEY_LOCAL_MACHINE, path, KEY_WRITE), ERROR_SUCCESS);
    made.Close();
    ScopedTestRegistryKey again(L"KitTesting");
    EXPECT_FALSE(Exists(HKEY_CURRENT_USER, path));
    EXPECT_FALSE(Exists(HKEY_LOCAL_MACHINE, path));
    ASSERT_EQ(made.Create(HKEY_CURRENT_USER, path, KEY_WRITE), ERROR_SUCCESS);
    made.Close();
  }
  EXPECT_FALSE(Exists(HKEY_CURRENT_USER, path));
}

}  // namespace
}  // namespace kit::test_support
