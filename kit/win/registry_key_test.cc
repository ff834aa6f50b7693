#include "kit/win/registry_key.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/string_conversions.h"
#include "kit/testing/fake_registry_api_win.h"
#include "kit/testing/scoped_test_registry_key_win.h"

namespace kit {
namespace {

using ::testing::ElementsAre;

// Each test works below its own key, removed before and after.
class RegistryKeyTest : public ::testing::Test {
 protected:
  const test_support::ScopedTestRegistryKey test_key_{L"KitRegistryKey"};
  const std::wstring path_ = test_key_.path();
};

TEST_F(RegistryKeyTest, CreateReportsNewThenExisting) {
  RegistryKey key;
  DWORD disposition = 0;
  ASSERT_EQ(key.CreateWithDisposition(HKEY_CURRENT_USER, path_ + L"\\A\\B",
                                      &disposition, KEY_READ),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  ASSERT_EQ(key.CreateWithDisposition(HKEY_CURRENT_USER, path_ + L"\\A\\B",
                                      &disposition, KEY_READ),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  RegistryKey missing;
  EXPECT_EQ(missing.Open(HKEY_CURRENT_USER, path_ + L"\\Nope", KEY_READ),
            ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(missing.Valid());
}

TEST_F(RegistryKeyTest, ValuesOfEveryTypeRoundTrip) {
  RegistryKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, path_, KEY_ALL_ACCESS),
            ERROR_SUCCESS);
  EXPECT_EQ(key.WriteValue(L"", L"default"), ERROR_SUCCESS);
  EXPECT_EQ(key.WriteValue(L"sz", L"text \u00e9"), ERROR_SUCCESS);
  EXPECT_EQ(key.WriteDwordValue(L"dw", 0xDEADBEEF), ERROR_SUCCESS);
  EXPECT_EQ(key.WriteQwordValue(L"qw", 0x1122334455667788ull), ERROR_SUCCESS);
  EXPECT_EQ(key.WriteMultiStringValue(L"multi", {L"one", L"two"}),
            ERROR_SUCCESS);
  const std::wstring expand = L"%WINDIR%\\x";
  EXPECT_EQ(key.WriteValue(L"expand", expand.c_str(),
                           static_cast<DWORD>((expand.size() + 1) * 2),
                           REG_EXPAND_SZ),
            ERROR_SUCCESS);
  EXPECT_EQ(key.WriteValue(L"empty_binary", nullptr, 0, REG_BINARY),
            ERROR_SUCCESS);

  std::wstring text;
  EXPECT_EQ(key.ReadValue(L"", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, L"default");
  EXPECT_EQ(key.ReadValue(L"sz", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, L"text \u00e9");
  EXPECT_EQ(key.ReadValue(L"expand", &text), ERROR_SUCCESS);
  EXPECT_EQ(text.find(L'%'), std::wstring::npos) << WideToUTF8(text);
  EXPECT_TRUE(EndsWithCaseInsensitiveASCII(text, L"\\x"));
  DWORD dw = 0;
  EXPECT_EQ(key.ReadDwordValue(L"dw", &dw), ERROR_SUCCESS);
  EXPECT_EQ(dw, 0xDEADBEEFu);
  uint64_t qw = 0;
  EXPECT_EQ(key.ReadQwordValue(L"qw", &qw), ERROR_SUCCESS);
  EXPECT_EQ(qw, 0x1122334455667788ull);
  std::vector<std::wstring> multi;
  EXPECT_EQ(key.ReadMultiStringValue(L"multi", &multi), ERROR_SUCCESS);
  EXPECT_THAT(multi, ElementsAre(L"one", L"two"));

  std::vector<uint8_t> bytes = {1};
  DWORD type = REG_NONE;
  EXPECT_EQ(key.ReadBinaryValue(L"empty_binary", &bytes, &type), ERROR_SUCCESS);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(key.ReadBinaryValue(L"expand", &bytes, &type), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
  EXPECT_EQ(bytes.size(), (expand.size() + 1) * 2);

  // Wrong types and missing values are reported, not guessed.
  EXPECT_EQ(key.ReadValue(L"dw", &text), ERROR_CANTREAD);
  EXPECT_EQ(key.ReadDwordValue(L"sz", &dw), ERROR_CANTREAD);
  EXPECT_EQ(key.ReadQwordValue(L"dw", &qw), ERROR_CANTREAD);
  EXPECT_EQ(key.ReadValue(L"missing", &text), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(key.HasValue(L"sz"));
  EXPECT_FALSE(key.HasValue(L"missing"));
  EXPECT_EQ(key.DeleteValue(L"sz"), ERROR_SUCCESS);
  EXPECT_FALSE(key.HasValue(L"sz"));
  EXPECT_EQ(key.DeleteValue(L"sz"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryKeyTest, StringWithoutTerminatorIsReadWhole) {
  RegistryKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, path_, KEY_ALL_ACCESS),
            ERROR_SUCCESS);
  const wchar_t raw[] = {L'a', L'b', L'c'};
  ASSERT_EQ(key.WriteValue(L"raw", raw, sizeof(raw), REG_SZ), ERROR_SUCCESS);
  std::wstring text;
  EXPECT_EQ(key.ReadValue(L"raw", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, L"abc");
}

TEST_F(RegistryKeyTest, EnumeratesSubkeysAndValues) {
  RegistryKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, path_, KEY_ALL_ACCESS),
            ERROR_SUCCESS);
  for (const wchar_t* name : {L"b", L"a", L"c"}) {
    RegistryKey sub;
    ASSERT_EQ(sub.Create(key.Handle(), name, KEY_WRITE), ERROR_SUCCESS);
  }
  key.WriteDwordValue(L"v1", 1);
  key.WriteValue(L"v2", L"two");
  RegistryKeyInfo info;
  ASSERT_EQ(key.QueryInfo(&info), ERROR_SUCCESS);
  EXPECT_EQ(info.subkey_count, 3u);
  EXPECT_EQ(info.value_count, 2u);
  std::vector<std::wstring> names;
  ASSERT_EQ(key.GetSubkeyNames(&names), ERROR_SUCCESS);
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, ElementsAre(L"a", L"b", L"c"));
  ASSERT_EQ(key.GetValueNames(&names), ERROR_SUCCESS);
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, ElementsAre(L"v1", L"v2"));
}

TEST_F(RegistryKeyTest, DeletesTreesAndOnlyLeavesWhenNonRecursive) {
  RegistryKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, path_ + L"\\T\\U\\V", KEY_WRITE),
            ERROR_SUCCESS);
  key.WriteValue(L"x", L"y");
  key.Close();
  RegistryKey parent(HKEY_CURRENT_USER, path_, KEY_READ);
  ASSERT_TRUE(parent.Valid());
  EXPECT_NE(parent.DeleteSubkey(L"T"), ERROR_SUCCESS);
  EXPECT_EQ(parent.DeleteSubkey(L"T\\U\\V"), ERROR_SUCCESS);
  EXPECT_EQ(parent.DeleteSubkeyTree(L"T"), ERROR_SUCCESS);
  EXPECT_EQ(RegistryKey(HKEY_CURRENT_USER, path_ + L"\\T", KEY_READ).Valid(),
            false);
  EXPECT_EQ(parent.DeleteSubkeyTree(L"T"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(parent.DeleteSubkeyTree(L""), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(RegistryKey(HKEY_CURRENT_USER, path_, KEY_READ).Valid());
}

TEST_F(RegistryKeyTest, DeletesItselfWhateverItWasOpenedWith) {
  RegistryKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, path_ + L"\\Self\\Child", KEY_WRITE),
            ERROR_SUCCESS);
  key.WriteValue(L"x", L"y");
  RegistryKey self(HKEY_CURRENT_USER, path_ + L"\\Self", KEY_QUERY_VALUE);
  ASSERT_TRUE(self.Valid());
  EXPECT_NE(self.DeleteKeyWithoutSubkeys(), ERROR_SUCCESS);
  EXPECT_TRUE(self.Valid());
  EXPECT_EQ(self.DeleteKeyAndSubkeys(), ERROR_SUCCESS);
  EXPECT_FALSE(self.Valid());
  EXPECT_FALSE(
      RegistryKey(HKEY_CURRENT_USER, path_ + L"\\Self", KEY_READ).Valid());

  RegistryKey leaf;
  ASSERT_EQ(leaf.Create(HKEY_CURRENT_USER, path_ + L"\\Leaf", KEY_QUERY_VALUE),
            ERROR_SUCCESS);
  EXPECT_EQ(leaf.DeleteKeyWithoutSubkeys(), ERROR_SUCCESS);
  EXPECT_FALSE(
      RegistryKey(HKEY_CURRENT_USER, path_ + L"\\Leaf", KEY_READ).Valid());
}

TEST_F(RegistryKeyTest, NeverDeletesAHive) {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    for (const wchar_t* path : {L"", L"\\"}) {
      RegistryKey hive(root, path, KEY_READ);
      if (!hive.Valid()) continue;
      EXPECT_EQ(hive.DeleteKeyAndSubkeys(), ERROR_ACCESS_DENIED);
      EXPECT_EQ(hive.DeleteKeyWithoutSubkeys(), ERROR_ACCESS_DENIED);
    }
  }
  EXPECT_TRUE(RegistryKey(HKEY_CURRENT_USER, L"Software", KEY_READ).Valid());
}

// HKLM\Software has separate 32- and 64-bit views in a 64-bit system; the
// view a key was opened in applies to everything done through it.
TEST_F(RegistryKeyTest, KeepsTheViewItWasOpenedIn) {
  RegistryKey key32;
  ASSERT_EQ(key32.Create(HKEY_LOCAL_MACHINE, path_ + L"\\Sub",
                         KEY_ALL_ACCESS | KEY_WOW64_32KEY),
            ERROR_SUCCESS);
  EXPECT_EQ(key32.wow64_access(), static_cast<REGSAM>(KEY_WOW64_32KEY));
  ASSERT_EQ(key32.WriteValue(L"view", L"32"), ERROR_SUCCESS);
  RegistryKey key64;
  EXPECT_EQ(key64.Open(HKEY_LOCAL_MACHINE, path_ + L"\\Sub",
                       KEY_READ | KEY_WOW64_64KEY),
            ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(key64.Create(HKEY_LOCAL_MACHINE, path_ + L"\\Sub",
                         KEY_ALL_ACCESS | KEY_WOW64_64KEY),
            ERROR_SUCCESS);
  ASSERT_EQ(key64.WriteValue(L"view", L"64"), ERROR_SUCCESS);
  std::wstring text;
  ASSERT_EQ(key32.ReadValue(L"view", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, L"32");

  // Deleting through a 32-bit parent leaves the 64-bit key alone.
  RegistryKey parent32(HKEY_LOCAL_MACHINE, path_, KEY_READ | KEY_WOW64_32KEY);
  ASSERT_TRUE(parent32.Valid());
  EXPECT_EQ(parent32.DeleteSubkeyTree(L"Sub"), ERROR_SUCCESS);
  EXPECT_FALSE(RegistryKey(HKEY_LOCAL_MACHINE, path_ + L"\\Sub",
                           KEY_READ | KEY_WOW64_32KEY)
                   .Valid());
  RegistryKey still64(HKEY_LOCAL_MACHINE, path_ + L"\\Sub",
                      KEY_READ | KEY_WOW64_64KEY);
  ASSERT_TRUE(still64.Valid());
  ASSERT_EQ(still64.ReadValue(L"view", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, L"64");
}

TEST_F(RegistryKeyTest, MovesOwnership) {
  RegistryKey key;
  ASSERT_EQ(
      key.Create(HKEY_CURRENT_USER, path_, KEY_ALL_ACCESS | KEY_WOW64_64KEY),
      ERROR_SUCCESS);
  RegistryKey moved = std::move(key);
  EXPECT_FALSE(key.Valid());
  EXPECT_TRUE(moved.Valid());
  EXPECT_EQ(moved.wow64_access(), static_cast<REGSAM>(KEY_WOW64_64KEY));
  HKEY raw = moved.Take();
  EXPECT_FALSE(moved.Valid());
  EXPECT_EQ(::RegCloseKey(raw), ERROR_SUCCESS);
}

using Call = test_support::FakeRegistryApi::Call;
using Effect = test_support::FakeRegistryApi::Effect;

// Every call of a key goes through the registry in use, so a fault there is
// what the key's owner sees.
TEST_F(RegistryKeyTest, CallsGoThroughTheRegistryInUse) {
  RegistryKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, path_, KEY_ALL_ACCESS),
            ERROR_SUCCESS);
  ASSERT_EQ(key.WriteValue(L"v", L"x"), ERROR_SUCCESS);
  test_support::FakeRegistryApi fake;
  ScopedRegistryApiOverride use_fake(&fake);
  fake.AddFault({.call = Call::kSetValue, .error = ERROR_ACCESS_DENIED});
  EXPECT_EQ(key.WriteValue(L"v", L"y"), ERROR_ACCESS_DENIED);
  std::wstring value;
  EXPECT_EQ(key.ReadValue(L"v", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, L"x");  // The failed call never reached the registry.
  fake.AddFault({.call = Call::kOpenKey, .error = ERROR_OUTOFMEMORY});
  RegistryKey again;
  EXPECT_EQ(again.Open(HKEY_CURRENT_USER, path_, KEY_READ), ERROR_OUTOFMEMORY);
  EXPECT_FALSE(again.Valid());
  EXPECT_EQ(fake.injected(), 2);
  EXPECT_EQ(fake.pending_faults(), 0u);
}

TEST_F(RegistryKeyTest, ABinaryReadAsksAgainWithTheReportedSize) {
  RegistryKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, path_, KEY_ALL_ACCESS),
            ERROR_SUCCESS);
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
  ASSERT_EQ(key.WriteValue(L"bin", bytes, REG_BINARY), ERROR_SUCCESS);
  test_support::FakeRegistryApi fake;
  ScopedRegistryApiOverride use_fake(&fake);
  // The value seems to grow twice between the query of its size and the read.
  for (int nth : {1, 2}) {
    fake.AddFault(
        {.call = Call::kQueryValue, .nth = nth, .effect = Effect::kShortRead});
  }
  std::vector<uint8_t> read;
  DWORD type = REG_NONE;
  EXPECT_EQ(key.ReadBinaryValue(L"bin", &read, &type), ERROR_SUCCESS);
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(fake.injected(), 2);
  // The size query, two reads cut short, and the read that fits.
  EXPECT_THAT(fake.calls(), ElementsAre(Call::kQueryValue, Call::kQueryValue,
                                        Call::kQueryValue, Call::kQueryValue));
}

}  // namespace
}  // namespace kit
