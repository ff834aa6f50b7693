#include "kit/testing/scoped_test_registry_key_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "kit/string_conversions.h"
#include "kit/win/registry_key.h"

namespace kit::test_support {

ScopedTestRegistryKey::ScopedTestRegistryKey(std::wstring_view area) {
  const ::testing::TestInfo* test =
      ::testing::UnitTest::GetInstance()->current_test_info();
  std::wstring name = test == nullptr ? std::wstring(L"NoTest")
                                      : ASCIIToWide(test->test_suite_name()) +
                                            L"." + ASCIIToWide(test->name());
  for (wchar_t& c : name) {
    if (c == L'\\') c = L'_';
  }
  path_ = L"Software\\KestravTest\\" + std::wstring(area) + L"\\" + name;
  Clear();
}

ScopedTestRegistryKey::~ScopedTestRegistryKey() { Clear(); }

void ScopedTestRegistryKey::Clear() const {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      RegistryKey(root, L"", KEY_READ | view).DeleteSubkeyTree(path_);
    }
  }
}

}  // namespace kit::test_support
