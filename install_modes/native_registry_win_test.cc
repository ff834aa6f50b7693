#include "install_modes/native_registry_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "install_modes/testing/registry_writer_win.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_test_registry_key_win.h"

namespace install_modes {
namespace {

using test_support::DeleteTree;
using test_support::WriteDword;
using test_support::WriteString;
using test_support::WriteValue;

// Each test works below its own key, in both hives, and removes it afterwards.
class NativeRegistryTest : public ::testing::Test {
 protected:
  const kit::test_support::ScopedTestRegistryKey test_key_{L"NativeRegistry"};
  const std::wstring key_ = test_key_.path();
};

TEST_F(NativeRegistryTest, RootPaths) {
  ASSERT_TRUE(InitNativeRegistryPaths());
  EXPECT_EQ(GetRegistryRootPath(RegistryRoot::MACHINE),
            L"\\Registry\\Machine\\");
  const std::wstring user = GetRegistryRootPath(RegistryRoot::CURRENT_USER);
  EXPECT_TRUE(
      kit::StartsWithCaseInsensitiveASCII(user, L"\\REGISTRY\\USER\\S-1-"))
      << user;
  EXPECT_EQ(user.back(), L'\\');
  EXPECT_LE(user.size(), 255u);
}

TEST_F(NativeRegistryTest, OpensTheRootsAndReportsTheStatus) {
  HANDLE key;
  LONG status = 1;
  ASSERT_TRUE(
      OpenRegistryKey(RegistryRoot::MACHINE, nullptr, KEY_READ, &key, &status));
  EXPECT_EQ(status, 0);
  CloseRegistryKey(key);
  ASSERT_TRUE(OpenRegistryKey(RegistryRoot::CURRENT_USER, nullptr, KEY_READ,
                              &key, nullptr));
  CloseRegistryKey(key);

  EXPECT_FALSE(OpenRegistryKey(RegistryRoot::CURRENT_USER,
                               (key_ + L"\\Missing").c_str(), KEY_READ, &key,
                               &status));
  EXPECT_EQ(key, INVALID_HANDLE_VALUE);
  EXPECT_LT(status, 0);
}

TEST_F(NativeRegistryTest, KeyPathLengthLimit) {
  // A path of exactly 255 units opens; 256 fails before any system call.
  std::wstring path = key_ + L"\\";
  path.append(255 - path.size(), L'k');
  ASSERT_EQ(path.size(), 255u);
  ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, 0, path, L"v", 1));

  HANDLE key;
  ASSERT_TRUE(OpenRegistryKey(RegistryRoot::CURRENT_USER, path.c_str(),
                              KEY_READ, &key, nullptr));
  CloseRegistryKey(key);

  // The same key with a trailing backslash would open once cleaned up; its
  // length rules it out.
  LONG status = 12345;
  EXPECT_FALSE(OpenRegistryKey(RegistryRoot::CURRENT_USER,
                               (path + L"\\").c_str(), KEY_READ, &key,
                               &status));
  EXPECT_EQ(status, 12345);
  EXPECT_EQ(key, INVALID_HANDLE_VALUE);
}

TEST_F(NativeRegistryTest, CleansUpTheKeyPath) {
  ASSERT_TRUE(
      WriteString(HKEY_CURRENT_USER, 0, key_ + L"\\Inner", L"v", L"found"));
  const std::wstring messy = L"\\" + key_ + L"\\\\Inner\\";
  std::wstring value;
  ASSERT_TRUE(QueryRegValueSZ(RegistryRoot::CURRENT_USER, 0, messy.c_str(),
                              L"v", &value));
  EXPECT_EQ(value, L"found");
}

TEST_F(NativeRegistryTest, MachineViews) {
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, key_, L"v",
                          L"32-bit view"));
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, key_, L"v",
                          L"64-bit view"));
  const struct {
    uint32_t access;
    const wchar_t* expected;
  } kCases[] = {
      {0, L"64-bit view"},
      {KEY_WOW64_64KEY, L"64-bit view"},
      {KEY_WOW64_32KEY, L"32-bit view"},
      {KEY_WOW64_32KEY | KEY_WOW64_64KEY, L"64-bit view"},
  };
  for (const auto& c : kCases) {
    std::wstring value;
    ASSERT_TRUE(QueryRegValueSZ(RegistryRoot::MACHINE, c.access, key_.c_str(),
                                L"v", &value))
        << c.access;
    EXPECT_EQ(value, c.expected) << c.access;
  }
}

TEST_F(NativeRegistryTest, SharedMachineKeysAreNotRedirected) {
  const std::wstring policy = L"SOFTWARE\\Policies\\KestravNativeRegistryTest";
  DeleteTree(HKEY_LOCAL_MACHINE, policy);
  ASSERT_TRUE(WriteDword(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, policy, L"v", 7));
  uint32_t value = 0;
  EXPECT_TRUE(QueryRegValueDWORD(RegistryRoot::MACHINE, KEY_WOW64_32KEY,
                                 policy.c_str(), L"v", &value));
  EXPECT_EQ(value, 7u);
  DeleteTree(HKEY_LOCAL_MACHINE, policy);
}

TEST_F(NativeRegistryTest, UserSoftwareIsOneKeyInBothViews) {
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, key_, L"v", L"user"));
  std::wstring value;
  ASSERT_TRUE(QueryRegValueSZ(RegistryRoot::CURRENT_USER, KEY_WOW64_32KEY,
                              key_.c_str(), L"v", &value));
  EXPECT_EQ(value, L"user");
}

TEST_F(NativeRegistryTest, DwordNeedsTheTypeAndFourBytes) {
  const uint8_t four[] = {0x2A, 0, 0, 0};
  ASSERT_TRUE(
      WriteValue(HKEY_CURRENT_USER, 0, key_, L"dword", REG_DWORD, four, 4));
  ASSERT_TRUE(
      WriteValue(HKEY_CURRENT_USER, 0, key_, L"short", REG_DWORD, four, 3));
  ASSERT_TRUE(
      WriteValue(HKEY_CURRENT_USER, 0, key_, L"binary", REG_BINARY, four, 4));
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, key_, L"text", L"42"));

  uint32_t value = 0;
  EXPECT_TRUE(QueryRegValueDWORD(RegistryRoot::CURRENT_USER, 0, key_.c_str(),
                                 L"dword", &value));
  EXPECT_EQ(value, 42u);
  for (const wchar_t* name : {L"short", L"binary", L"text", L"missing"}) {
    value = 99;
    EXPECT_FALSE(QueryRegValueDWORD(RegistryRoot::CURRENT_USER, 0, key_.c_str(),
                                    name, &value))
        << name;
    EXPECT_EQ(value, 99u) << name;
  }
}

TEST_F(NativeRegistryTest, StringsWithAndWithoutTheirNul) {
  const std::wstring text = L"beta";
  const DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  ASSERT_TRUE(WriteValue(HKEY_CURRENT_USER, 0, key_, L"bare", REG_SZ,
                         text.c_str(), bytes));
  const uint8_t odd[] = {'d', 0, 'e', 0, 'v'};
  ASSERT_TRUE(
      WriteValue(HKEY_CURRENT_USER, 0, key_, L"odd", REG_SZ, odd, sizeof(odd)));
  ASSERT_TRUE(WriteValue(HKEY_CURRENT_USER, 0, key_, L"empty", REG_SZ, L"", 0));
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, key_, L"expand",
                          L"%SystemRoot%\\x", REG_EXPAND_SZ));
  const std::wstring long_text(200, L'L');
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, key_, L"long", long_text));
  ASSERT_TRUE(WriteValue(HKEY_CURRENT_USER, 0, key_, L"multi", REG_MULTI_SZ,
                         L"a\0b\0", 10));
  ASSERT_TRUE(WriteDword(HKEY_CURRENT_USER, 0, key_, L"number", 1));

  const struct {
    const wchar_t* name;
    bool read;
    std::wstring expected;
  } kCases[] = {
      {L"bare", true, L"beta"},
      {L"odd", true, L"dev"},
      {L"empty", true, L""},
      {L"expand", true, L"%SystemRoot%\\x"},  // Returned unexpanded.
      {L"long", true, long_text},  // Longer than the first query's buffer.
      {L"multi", false, L""},
      {L"number", false, L""},
      {L"missing", false, L""},
  };
  for (const auto& c : kCases) {
    std::wstring value = L"untouched";
    EXPECT_EQ(QueryRegValueSZ(RegistryRoot::CURRENT_USER, 0, key_.c_str(),
                              c.name, &value),
              c.read)
        << c.name;
    if (c.read) {
      EXPECT_EQ(value, c.expected) << c.name;
    }
  }
}

TEST_F(NativeRegistryTest, QueryByHandleReturnsTypeAndData) {
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, 0, key_, L"v", L"ab"));
  HANDLE key;
  ASSERT_TRUE(OpenRegistryKey(RegistryRoot::CURRENT_USER, key_.c_str(),
                              KEY_QUERY_VALUE, &key, nullptr));
  uint32_t type = 0;
  std::vector<uint8_t> data;
  EXPECT_TRUE(QueryRegistryValue(key, L"v", &type, &data));
  EXPECT_EQ(type, static_cast<uint32_t>(REG_SZ));
  EXPECT_EQ(data, (std::vector<uint8_t>{'a', 0, 'b', 0, 0, 0}));
  std::wstring value;
  EXPECT_TRUE(QueryRegValueSZByHandle(key, L"v", &value));
  EXPECT_EQ(value, L"ab");
  CloseRegistryKey(key);
}

}  // namespace
}  // namespace install_modes
