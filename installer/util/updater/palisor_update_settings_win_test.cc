#include "installer/util/updater/palisor_update_settings_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "install_modes/install_util.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/updater/testing/scoped_updater_keys_win.h"
#include "kit/testing/fake_registry_api_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/registry_api.h"

namespace installer {
namespace {

using kit::test_support::FakeRegistryApi;
using kit::test_support::ScopedLogCapture;
using test_support::kPolicyKeyPath;
using test_support::ScopedUpdaterKeys;

constexpr wchar_t kDefault[] = L"UpdateDefault";
constexpr wchar_t kPeriod[] = L"AutoUpdateCheckPeriodMinutes";

std::wstring AppName() {
  return std::wstring(L"Update") + install_modes::GetAppGuid();
}

std::optional<DWORD> ReadPolicy(const std::wstring& name) {
  DWORD value = 0;
  DWORD size = sizeof(value);
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, kPolicyKeyPath, name.c_str(),
                     RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

void WritePolicy(const std::wstring& name, std::optional<DWORD> value) {
  if (!value) return;
  ASSERT_TRUE(install_modes::test_support::WriteDword(
      HKEY_LOCAL_MACHINE, 0, kPolicyKeyPath, name.c_str(), *value));
}

struct PolicyCase {
  const char* name;
  std::optional<DWORD> app, default_policy, period;
  bool app_as_string;  // The app value stored as the text "0".
  int32_t policy;
  bool overridden;
  bool enabled;
  bool warned;
  // After ReenableAutoupdates.
  std::optional<DWORD> app_after, default_after, period_after;
};

TEST(UpdatePoliciesTest, ReadAndReenableOverRealValues) {
  const std::optional<DWORD> none;
  const PolicyCase cases[] = {
      {"no key", none, none, none, false, 1, false, true, false, none, none,
       none},
      {"app 1 default 0", 1, 0, none, false, 1, true, true, false, 1, 0, none},
      {"app 7 default 0", 7, 0, none, false, 0, false, false, true, 1, none,
       none},
      {"app 3", 3, none, none, false, 3, true, true, false, 1, none, none},
      {"default 2", none, 2, none, false, 2, false, false, false, none, none,
       none},
      {"default 9", none, 9, none, false, 1, false, true, true, none, none,
       none},
      {"period 60480", none, none, 60480, false, 1, false, true, false, none,
       none, 60480},
      {"period 60481", none, none, 60481, false, 1, false, false, false, none,
       none, none},
      {"period 0", 1, none, 0, false, 1, true, false, false, 1, none, none},
      {"app as text", none, 0, none, true, 0, false, false, false, none, none,
       none},
  };
  for (const PolicyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedUpdaterKeys keys;
    ScopedLogCapture capture(kit::LOG_WARNING);
    WritePolicy(AppName(), c.app);
    WritePolicy(kDefault, c.default_policy);
    WritePolicy(kPeriod, c.period);
    if (c.app_as_string) {
      ASSERT_TRUE(install_modes::test_support::WriteString(
          HKEY_LOCAL_MACHINE, 0, kPolicyKeyPath, AppName().c_str(), L"0"));
    }

    bool overridden = !c.overridden;
    EXPECT_EQ(ReadUpdatePolicyValue(install_modes::GetAppGuid(), &overridden),
              c.policy);
    EXPECT_EQ(overridden, c.overridden);
    EXPECT_EQ(AutomaticUpdatesEnabled(), c.enabled);
    EXPECT_EQ(
        capture.text().find("Unexpected update policy override value: ") !=
            std::string::npos,
        c.warned);

    EXPECT_TRUE(ReenableAutoupdates());
    EXPECT_EQ(ReadPolicy(AppName()), c.app_after);
    EXPECT_EQ(ReadPolicy(kDefault), c.default_after);
    EXPECT_EQ(ReadPolicy(kPeriod), c.period_after);
    if (c.app_as_string) {
      EXPECT_TRUE(install_modes::test_support::KeyExists(HKEY_LOCAL_MACHINE, 0,
                                                         kPolicyKeyPath));
    }
    if (!c.app && !c.default_policy && !c.period && !c.app_as_string) {
      EXPECT_FALSE(install_modes::test_support::KeyExists(HKEY_LOCAL_MACHINE, 0,
                                                          kPolicyKeyPath));
    }
  }
}

TEST(UpdatePoliciesTest, AResetThatFailsIsReported) {
  ScopedUpdaterKeys keys;
  WritePolicy(AppName(), 0);
  WritePolicy(kPeriod, 0);
  FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride override_registry(&registry);
  registry.AddFault({FakeRegistryApi::Call::kSetValue});
  EXPECT_FALSE(ReenableAutoupdates());
  EXPECT_EQ(ReadPolicy(AppName()), std::optional<DWORD>(0));
  EXPECT_EQ(ReadPolicy(kPeriod), std::nullopt);
}

TEST(UpdateInstallStatusForChannelTest, TwoIncrementalFailuresAddFullOnce) {
  ScopedUpdaterKeys keys;
  ASSERT_TRUE(ScopedUpdaterKeys::WriteAp(L"1.1-beta"));
  ScopedLogCapture capture(kit::LOG_VERBOSE);
  UpdateInstallStatusForChannel(false, ArchiveType::INCREMENTAL_ARCHIVE_TYPE,
                                12);
  EXPECT_EQ(ScopedUpdaterKeys::ReadAp(),
            std::optional<std::wstring>(L"1.1-beta-full"));
  UpdateInstallStatusForChannel(false, ArchiveType::INCREMENTAL_ARCHIVE_TYPE,
                                12);
  EXPECT_EQ(ScopedUpdaterKeys::ReadAp(),
            std::optional<std::wstring>(L"1.1-beta-full"));
  EXPECT_EQ(capture.last_line(),
            "Incremental installer failure; already on channel: "
            "1.1-beta-full");

  UpdateInstallStatusForChannel(false, ArchiveType::FULL_ARCHIVE_TYPE, 0);
  EXPECT_EQ(ScopedUpdaterKeys::ReadAp(),
            std::optional<std::wstring>(L"1.1-beta"));
}

TEST(UpdateInstallStatusForChannelTest, RemovingTheBareMarkerDeletesAp) {
  ScopedUpdaterKeys keys;
  ASSERT_TRUE(ScopedUpdaterKeys::WriteAp(L"-full"));
  UpdateInstallStatusForChannel(false, ArchiveType::INCREMENTAL_ARCHIVE_TYPE,
                                0);
  EXPECT_EQ(ScopedUpdaterKeys::ReadAp(), std::nullopt);
}

TEST(UpdateInstallStatusForChannelTest, AFailedWriteIsLogged) {
  ScopedUpdaterKeys keys;
  ScopedLogCapture capture;
  FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride override_registry(&registry);
  registry.AddFault({FakeRegistryApi::Call::kSetValue});
  UpdateInstallStatusForChannel(false, ArchiveType::INCREMENTAL_ARCHIVE_TYPE,
                                3);
  EXPECT_EQ(
      capture.last_line().rfind(
          "Failed to write to application's ClientState key ap = -full", 0),
      0u);
  EXPECT_EQ(ScopedUpdaterKeys::ReadAp(), std::nullopt);
}

}  // namespace
}  // namespace installer
