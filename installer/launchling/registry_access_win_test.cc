#include "installer/launchling/registry_access_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/launchling/testing/updater_keys_fixture_win.h"
#include "kit/testing/scoped_test_registry_key_win.h"

namespace launchling {
namespace {

using install_modes::test_support::WriteValue;

// A key of this test alone, so that the value tests need no lock.
class RegistryValueTest : public testing::Test {
 protected:
  RegistryValueTest() {
    EXPECT_EQ(
        ::RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0,
                          KEY_ALL_ACCESS, nullptr, key_.receive(), nullptr),
        ERROR_SUCCESS);
  }
  void Write(DWORD type, const void* data, DWORD size) {
    ASSERT_TRUE(
        WriteValue(HKEY_CURRENT_USER, 0, path_, L"v", type, data, size));
  }
  // The raw bytes and type of value "v".
  std::vector<BYTE> Raw(DWORD* type) {
    std::vector<BYTE> data(1024);
    DWORD size = static_cast<DWORD>(data.size());
    EXPECT_EQ(
        ::RegQueryValueExW(key_.get(), L"v", nullptr, type, data.data(), &size),
        ERROR_SUCCESS);
    data.resize(size);
    return data;
  }

  const kit::test_support::ScopedTestRegistryKey test_key_{
      L"LaunchlingRegistry"};
  const std::wstring path_ = test_key_.path();
  ScopedRegistryKey key_;
};

TEST_F(RegistryValueTest, StringReadsTerminateWhenThereIsRoomAndFailWhole) {
  const wchar_t kAbc[] = L"abc";
  const wchar_t kAbcd[] = L"abcd";
  struct Case {
    const char* name;
    DWORD type;
    const void* data;
    DWORD bytes;
    DWORD buffer_chars;
    LONG status;
    const wchar_t* text;
  } const cases[] = {
      {"terminated", REG_SZ, kAbc, 8, 4, ERROR_SUCCESS, L"abc"},
      {"without NUL, room for one", REG_SZ, kAbcd, 6, 4, ERROR_SUCCESS, L"abc"},
      {"without NUL, no room", REG_SZ, kAbcd, 6, 3, ERROR_MORE_DATA, L""},
      {"too long", REG_SZ, kAbcd, 10, 4, ERROR_MORE_DATA, L""},
      {"exactly fits", REG_SZ, kAbcd, 10, 5, ERROR_SUCCESS, L"abcd"},
      {"empty data", REG_SZ, kAbcd, 0, 4, ERROR_SUCCESS, L""},
      {"only a NUL", REG_SZ, kAbcd + 4, 2, 4, ERROR_SUCCESS, L""},
      {"odd byte dropped", REG_SZ, kAbcd, 5, 4, ERROR_SUCCESS, L"ab"},
      {"odd byte, no room", REG_SZ, kAbcd, 7, 3, ERROR_MORE_DATA, L""},
      {"expandable", REG_EXPAND_SZ, kAbcd, 10, 8, ERROR_NOT_SUPPORTED, L""},
      {"binary", REG_BINARY, kAbcd, 10, 8, ERROR_NOT_SUPPORTED, L""},
      {"long binary", REG_BINARY, kAbcd, 10, 2, ERROR_NOT_SUPPORTED, L""},
      {"dword", REG_DWORD, kAbcd, 4, 8, ERROR_NOT_SUPPORTED, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.type, c.data, c.bytes);
    // Old text in the buffer, guard characters after it.
    wchar_t buffer[12];
    for (DWORD i = 0; i < 12; ++i) buffer[i] = i < c.buffer_chars ? L'o' : L'#';
    buffer[c.buffer_chars - 1] = L'\0';
    EXPECT_EQ(ReadStringValue(key_.get(), L"v", buffer, c.buffer_chars),
              c.status);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(std::wstring(buffer + c.buffer_chars, 12 - c.buffer_chars),
              std::wstring(12 - c.buffer_chars, L'#'))
        << "wrote past the buffer";
  }
}

TEST_F(RegistryValueTest, StringReadOfAMissingValueFailsWithNotFound) {
  wchar_t buffer[8] = L"old";
  EXPECT_EQ(ReadStringValue(key_.get(), L"missing", buffer, 8),
            ERROR_FILE_NOT_FOUND);
  EXPECT_STREQ(buffer, L"");
}

TEST_F(RegistryValueTest, DwordReadsNeedTheTypeAndExactlyFourBytes) {
  const BYTE kBytes[8] = {7, 0, 0, 0, 1, 0, 0, 0};
  struct Case {
    const char* name;
    DWORD type;
    DWORD bytes;
    LONG status;
  } const cases[] = {
      {"dword", REG_DWORD, 4, ERROR_SUCCESS},
      {"eight bytes", REG_DWORD, 8, ERROR_NO_DATA},
      {"two bytes", REG_DWORD, 2, ERROR_NO_DATA},
      {"no bytes", REG_DWORD, 0, ERROR_NO_DATA},
      {"string", REG_SZ, 4, ERROR_NOT_SUPPORTED},
      {"long binary", REG_BINARY, 8, ERROR_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.type, kBytes, c.bytes);
    DWORD value = 99;
    EXPECT_EQ(ReadDwordValue(key_.get(), L"v", &value), c.status);
    EXPECT_EQ(value, c.status == ERROR_SUCCESS ? 7u : 99u);
  }
  DWORD value = 99;
  EXPECT_EQ(ReadDwordValue(key_.get(), L"missing", &value),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryValueTest, WritesStoreDwordsAndTerminatedStrings) {
  DWORD type = 0;
  ASSERT_EQ(WriteDwordValue(key_.get(), L"v", 0x30002), ERROR_SUCCESS);
  EXPECT_EQ(Raw(&type), (std::vector<BYTE>{0x02, 0x00, 0x03, 0x00}));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));

  ASSERT_EQ(WriteStringValue(key_.get(), L"v", L"ab"), ERROR_SUCCESS);
  EXPECT_EQ(Raw(&type), (std::vector<BYTE>{'a', 0, 'b', 0, 0, 0}));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
}

TEST_F(RegistryValueTest, ReadRegistryStringOpensReadsAndFailsAsOne) {
  Write(REG_SZ, L"0", 4);
  wchar_t buffer[2];
  EXPECT_TRUE(
      ReadRegistryString(HKEY_CURRENT_USER, path_.c_str(), L"v", buffer, 2));
  EXPECT_STREQ(buffer, L"0");
  Write(REG_SZ, L"00", 6);
  EXPECT_FALSE(
      ReadRegistryString(HKEY_CURRENT_USER, path_.c_str(), L"v", buffer, 2));
  EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, (path_ + L"\\no").c_str(),
                                  L"v", buffer, 2));
}

class ClientStateKeyTest : public test_support::UpdaterKeysTest {};

TEST_F(ClientStateKeyTest, OpensTheAppsKeyInThe32BitViewAtEitherLevel) {
  for (bool system_level : {false, true}) {
    SCOPED_TRACE(system_level ? "HKLM" : "HKCU");
    HKEY key = nullptr;
    EXPECT_EQ(
        OpenClientStateKey(system_level, kBetaAppGuid, KEY_QUERY_VALUE, &key),
        ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    CreateClientState(system_level, kBetaAppGuid);
    ASSERT_EQ(OpenClientStateKey(system_level, kBetaAppGuid,
                                 KEY_QUERY_VALUE | KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(WriteDwordValue(key, L"probe", 1), ERROR_SUCCESS);
    ::RegCloseKey(key);
    EXPECT_EQ(ClientStateValues(system_level, kBetaAppGuid)[L"probe"],
              test_support::Dword(1));
  }
  // HKLM keeps the views apart, HKCU shares one key between them.
  EXPECT_TRUE(ClientStateValues(true, kBetaAppGuid, KEY_WOW64_64KEY).empty());
  EXPECT_EQ(ClientStateValues(false, kBetaAppGuid, KEY_WOW64_64KEY).size(), 1u);
}

TEST_F(ClientStateKeyTest, ClosesTheKeyItIsHandedFirst) {
  HKEY held = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &held),
            ERROR_SUCCESS);
  HKEY key = held;
  EXPECT_EQ(OpenClientStateKey(false, kStableAppGuid, KEY_QUERY_VALUE, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(
      ::RegQueryInfoKeyW(held, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      ERROR_INVALID_HANDLE);
}

TEST_F(ClientStateKeyTest, APathThatDoesNotFitFailsWithBufferOverflow) {
  // 43 characters of key path leave 216 for the GUID and the NUL one.
  const std::wstring fits(216, L'g');
  const std::wstring too_long(217, L'g');
  HKEY key = nullptr;
  EXPECT_EQ(OpenClientStateKey(false, fits.c_str(), KEY_QUERY_VALUE, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(OpenClientStateKey(false, too_long.c_str(), KEY_QUERY_VALUE, &key),
            ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(key, nullptr);
}

}  // namespace
}  // namespace launchling
