#include "installer/setup/demo/install_report_win.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/testing/scoped_test_registry_key_win.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

std::string Format(DWORD type, const std::vector<uint8_t>& data) {
  return FormatRegistryValue(type, data.data(),
                             static_cast<DWORD>(data.size()));
}

std::vector<uint8_t> WideBytes(std::wstring_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  return std::vector<uint8_t>(bytes, bytes + text.size() * sizeof(wchar_t));
}

TEST(InstallReportTest, FormatsEachValueTypeOnOneLine) {
  struct Case {
    DWORD type;
    std::vector<uint8_t> data;
    std::string expected;
  };
  const Case cases[] = {
      {REG_SZ, WideBytes(std::wstring(L"1.2.3.4\0", 8)), "1.2.3.4"},
      // Stored without its NUL, and with text after one.
      {REG_SZ, WideBytes(L"abc"), "abc"},
      {REG_EXPAND_SZ, WideBytes(std::wstring(L"%X%\0junk", 8)), "%X%"},
      {REG_MULTI_SZ, WideBytes(std::wstring(L"a\0bc\0\0", 6)), "a | bc"},
      {REG_DWORD, {0x39, 0x30, 0, 0}, "12345"},
      {REG_DWORD, {0xff, 0xff, 0xff, 0xff}, "4294967295"},
      {REG_QWORD, {0, 0, 0, 0, 1, 0, 0, 0}, "4294967296"},
      // A number of the wrong size is shown as bytes.
      {REG_DWORD, {1, 2}, "01 02"},
      {REG_BINARY, {0xde, 0xad, 0x0b}, "de ad 0b"},
      {REG_BINARY, {}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format(c.type, c.data), c.expected) << c.expected;
  }
}

TEST(InstallReportTest, KeyTreeNamesEveryValueByItsPath) {
  kit::test_support::ScopedTestRegistryKey test_key(L"InstallReport");
  kit::RegistryKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, test_key.path(), KEY_ALL_ACCESS),
            ERROR_SUCCESS);
  ASSERT_EQ(key.WriteValue(L"", L"Kestrav"), ERROR_SUCCESS);
  ASSERT_EQ(key.WriteDwordValue(L"NoModify", 1), ERROR_SUCCESS);
  kit::RegistryKey command;
  ASSERT_EQ(command.Create(HKEY_CURRENT_USER,
                           test_key.path() + L"\\shell\\open\\command",
                           KEY_ALL_ACCESS),
            ERROR_SUCCESS);
  ASSERT_EQ(command.WriteValue(L"", L"\"C:\\k.exe\""), ERROR_SUCCESS);

  std::string out;
  AppendKeyTree(HKEY_CURRENT_USER, test_key.path(), 0, &out);
  EXPECT_EQ(out,
            "  (default) = Kestrav\n"
            "  NoModify = 1\n"
            "  shell\\open\\command\\(default) = \"C:\\k.exe\"\n");

  out.clear();
  AppendKeyTree(HKEY_CURRENT_USER, test_key.path() + L"\\missing", 0, &out);
  EXPECT_EQ(out, "  (no such key)\n");
}

}  // namespace
}  // namespace installer
