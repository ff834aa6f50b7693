#include "installer/setup/msi/installer_properties_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "installer/setup/msi/testing/msi_package_keys_win.h"
#include "installer/util/operations/current_date_win.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"

namespace installer {
namespace {

using test_support::ScopedMsiPackageKeys;
using Key = ScopedMsiPackageKeys::Key;

constexpr wchar_t kNewVersion[] = L"2.3.4.5";
constexpr uint32_t kNewSize = 123456;

// How one of the package's keys is before the update.
struct KeyBefore {
  bool present = true;
  // The one value Windows Installer did not write; null for none.
  const wchar_t* missing = nullptr;
};

struct Case {
  const char* name;
  KeyBefore install_properties;
  KeyBefore uninstall_64;
  KeyBefore uninstall_32;
  uint32_t size;
  LONG expected;
};

constexpr KeyBefore kAbsent{.present = false};

const Case kCases[] = {
    {"AllKeys", {}, {}, {}, kNewSize, ERROR_SUCCESS},
    {"UninstallKeyOnlyIn32BitView", {}, kAbsent, {}, kNewSize, ERROR_SUCCESS},
    {"UninstallKeyOnlyIn64BitView", {}, {}, kAbsent, kNewSize, ERROR_SUCCESS},
    {"NoUninstallKey", {}, kAbsent, kAbsent, kNewSize, ERROR_FILE_NOT_FOUND},
    {"NoInstallPropertiesKey", kAbsent, {}, {}, kNewSize, ERROR_FILE_NOT_FOUND},
    {"SizeZeroDeletesTheSize", {}, {}, {}, 0, ERROR_SUCCESS},
    {"InstallDateMissingEverywhere",
     {.missing = L"InstallDate"},
     {.missing = L"InstallDate"},
     {.missing = L"InstallDate"},
     kNewSize,
     ERROR_FILE_NOT_FOUND},
    // One view's uninstall key updated in full is enough.
    {"VersionMissingIn32BitView",
     {},
     {},
     {.missing = L"DisplayVersion"},
     kNewSize,
     ERROR_SUCCESS},
    {"SizeMissingIn64BitView",
     {},
     {.missing = L"EstimatedSize"},
     {},
     kNewSize,
     ERROR_SUCCESS},
    {"VersionMissingInBothUninstallViews",
     {},
     {.missing = L"DisplayVersion"},
     {.missing = L"DisplayVersion"},
     kNewSize,
     ERROR_FILE_NOT_FOUND},
    {"SizeMissingInInstallProperties",
     {.missing = L"EstimatedSize"},
     {},
     {},
     0,
     ERROR_FILE_NOT_FOUND},
};

class InstallerPropertiesTest : public ::testing::TestWithParam<Case> {};

TEST_P(InstallerPropertiesTest, ReplacesOnlyWhatWindowsInstallerWrote) {
  const Case& test_case = GetParam();
  ScopedMsiPackageKeys keys;
  const KeyBefore before[] = {test_case.install_properties,
                              test_case.uninstall_64, test_case.uninstall_32};
  for (const Key key : ScopedMsiPackageKeys::kAllKeys) {
    if (before[key].present) keys.Create(key, before[key].missing);
  }

  kit::test_support::ScopedLogCapture log;
  EXPECT_EQ(OverwriteMsiInstallerProperties(keys.product_code(), kNewVersion,
                                            test_case.size),
            test_case.expected);

  const std::wstring today = GetCurrentDate();
  ASSERT_EQ(today.size(), 8u);
  for (const Key key : ScopedMsiPackageKeys::kAllKeys) {
    SCOPED_TRACE(key);
    ASSERT_EQ(keys.Exists(key), before[key].present);
    if (!before[key].present) continue;
    const std::wstring_view missing =
        before[key].missing ? before[key].missing : L"";
    auto expected_string = [&](const wchar_t* name, const wchar_t* value) {
      return missing == name ? std::nullopt
                             : std::optional<std::wstring>(value);
    };
    EXPECT_EQ(keys.ReadString(key, L"DisplayVersion"),
              expected_string(L"DisplayVersion", kNewVersion));
    EXPECT_EQ(keys.ReadString(key, L"InstallDate"),
              expected_string(L"InstallDate", today.c_str()));
    EXPECT_EQ(keys.ReadDword(key, L"EstimatedSize"),
              missing == L"EstimatedSize" || test_case.size == 0
                  ? std::nullopt
                  : std::optional<DWORD>(test_case.size));
  }
}

INSTANTIATE_TEST_SUITE_P(Packages, InstallerPropertiesTest,
                         ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

TEST(InstallerPropertiesTest, AMissingValueIsAnErrorAnAbsentKeyOnlySkipped) {
  ScopedMsiPackageKeys keys;
  keys.Create(ScopedMsiPackageKeys::kInstallProperties, L"InstallDate");
  keys.Create(ScopedMsiPackageKeys::kUninstall64);
  kit::test_support::ScopedLogCapture log;
  EXPECT_EQ(
      OverwriteMsiInstallerProperties(keys.product_code(), kNewVersion, 1),
      ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(log.text(),
            "Failed to set InstallDate: InstallDate not found under " +
                kit::WideToUTF8(
                    keys.PathOf(ScopedMsiPackageKeys::kInstallProperties)) +
                "\n");
}

// The product code becomes part of key paths that an elevated run writes.
TEST(InstallerPropertiesTest, AnythingButAProductCodeWritesNothing) {
  ScopedMsiPackageKeys keys;
  for (const Key key : ScopedMsiPackageKeys::kAllKeys) keys.Create(key);
  const std::wstring before = keys.Dump();
  const std::wstring code = keys.product_code();
  for (const std::wstring& bad : {
           L"{" + code + L"}",
           code.substr(0, 35),
           code + L"0",
           code.substr(0, 35) + L"\\",
           L"..\\..\\" + code.substr(6),
           code.substr(0, 8) + L"\\" + code.substr(9),
           std::wstring(),
       }) {
    SCOPED_TRACE(std::string(bad.begin(), bad.end()));
    kit::test_support::ScopedLogCapture log;
    EXPECT_EQ(OverwriteMsiInstallerProperties(bad, kNewVersion, kNewSize),
              ERROR_INVALID_PARAMETER);
    EXPECT_NE(log.text().find("is not a product code"), std::string::npos);
    EXPECT_EQ(keys.Dump(), before);
  }
}

}  // namespace
}  // namespace installer
