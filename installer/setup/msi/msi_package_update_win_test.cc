#include "installer/setup/msi/msi_package_update_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "installer/setup/msi/properties_child_calls_win.h"
#include "installer/setup/msi/properties_child_launch_win.h"
#include "installer/setup/msi/testing/msi_package_keys_win.h"
#include "installer/setup/msi/testing/recording_properties_child_calls_win.h"
#include "installer/setup/testing/install_list_test_base_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "kit/string_conversions.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/version_number.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

using test_support::RecordingPropertiesChildCalls;
using test_support::ScopedMsiPackageKeys;

constexpr char kPackageNewVersion[] = "2.3.4.5";
constexpr uint32_t kSize = 98765;
constexpr wchar_t kProductId[] = L"01234567-89AB-CDEF-0123-456789ABCDEF";

class MsiPackageUpdateTest : public test_support::InstallListTestBase {
 protected:
  void SetUp() override {
    InstallListTestBase::SetUp();
    InitializeState({.system_level = true, .verbose_logging = true});
  }

  static InitialPreferences Preferences(const std::string& distribution) {
    InitialPreferences preferences;
    EXPECT_TRUE(
        preferences.Parse(R"({"distribution": {)" + distribution + "}}"));
    return preferences;
  }

  // Windows Installer runs the install of package kProductId.
  static InitialPreferences WithProductId() {
    return Preferences(R"("msi_product_id": ")" + kit::WideToUTF8(kProductId) +
                       "\"");
  }

  // The product as recorded before the run, naming `product_code` as the
  // enterprise product (an empty code records none).
  static ProductState Installed(const std::wstring& product_code) {
    if (!product_code.empty()) {
      kit::RegistryKey client_state;
      client_state.Create(HKEY_CURRENT_USER, GetClientStateKeyPath(),
                          KEY_SET_VALUE | KEY_WOW64_32KEY);
      client_state.WriteDwordValue(L"EnterpriseProduct" + product_code, 1);
    }
    ProductState installed;
    installed.Initialize(/*system_level=*/false);
    EXPECT_EQ(installed.product_guid(), product_code);
    return installed;
  }

  void Update(const ProductState* installed,
              const InitialPreferences& preferences) {
    UpdateMsiPackageProperties(state_, installed, preferences,
                               kit::VersionNumber(kPackageNewVersion), kSize);
  }

  RecordingPropertiesChildCalls calls_;
  ScopedPropertiesChildCallsOverride override_calls_{&calls_};
};

TEST_F(MsiPackageUpdateTest, AProductIdStartsTheChildAndWaitsForItsSignal) {
  Update(nullptr, WithProductId());

  ASSERT_TRUE(calls_.launch());
  const RecordingPropertiesChildCalls::Launch& launch = *calls_.launch();
  EXPECT_EQ(launch.command.program(),
            state_.VersionInstallerDir(kit::VersionNumber(kPackageNewVersion))
                .Append(L"setup.exe")
                .value());
  EXPECT_EQ(launch.command.GetSwitchValue("set-display-version-product"),
            kProductId);
  EXPECT_EQ(launch.command.GetSwitchValueASCII("set-display-version-value"),
            kPackageNewVersion);
  EXPECT_EQ(launch.command.GetSwitchValueASCII("set-estimated-size-value"),
            "98765");
  ASSERT_NE(launch.handle_to_inherit, nullptr);
  EXPECT_EQ(
      launch.command.GetSwitchValueASCII("startup-event-handle"),
      std::to_string(reinterpret_cast<uintptr_t>(launch.handle_to_inherit)));
  EXPECT_TRUE(launch.command.HasSwitch("system-level"));
  EXPECT_TRUE(launch.command.HasSwitch("verbose-logging"));
  EXPECT_TRUE(launch.break_away_from_job);
  EXPECT_EQ(calls_.wait_milliseconds(), 30000u);
  EXPECT_TRUE(calls_.waited_for_event_then_child());
}

TEST_F(MsiPackageUpdateTest, WithoutAnEventTheChildGetsThreeValuesAndNoWait) {
  calls_.set_fail_event(true);
  kit::test_support::ScopedLogCapture log;
  Update(nullptr, WithProductId());

  ASSERT_TRUE(calls_.launch());
  const kit::CommandLineArgs& command = calls_.launch()->command;
  EXPECT_TRUE(command.HasSwitch("set-display-version-product"));
  EXPECT_TRUE(command.HasSwitch("set-display-version-value"));
  EXPECT_TRUE(command.HasSwitch("set-estimated-size-value"));
  EXPECT_FALSE(command.HasSwitch("startup-event-handle"));
  EXPECT_EQ(calls_.launch()->handle_to_inherit, nullptr);
  EXPECT_EQ(calls_.wait_milliseconds(), std::nullopt);
  EXPECT_NE(log.text().find("Failed to create child event"), std::string::npos);
}

TEST_F(MsiPackageUpdateTest, EachEndOfTheWaitIsLoggedAndTheInstallGoesOn) {
  const struct {
    DWORD wait_result;
    kit::LogSeverity severity;
    const char* line;
  } kCases[] = {
      {WAIT_OBJECT_0, kit::LOG_VERBOSE,
       "Proceeding after waiting for installer properties overwrite child."},
      {WAIT_OBJECT_0 + 1, kit::LOG_ERROR,
       "Proceeding after unexpected installer properties overwrite child "
       "termination."},
      {WAIT_TIMEOUT, kit::LOG_ERROR,
       "Proceeding after unexpected timeout waiting for installer properties "
       "overwrite child."},
      {WAIT_FAILED, kit::LOG_ERROR,
       "Proceeding after failing to wait for installer properties overwrite "
       "child"},
  };
  const InitialPreferences preferences = WithProductId();
  for (const auto& test_case : kCases) {
    SCOPED_TRACE(test_case.line);
    calls_.set_wait_result(test_case.wait_result);
    kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
    Update(nullptr, preferences);
    const std::vector<std::string> lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().substr(0, std::string(test_case.line).size()),
              test_case.line);
    EXPECT_EQ(log.severities().back(), test_case.severity);
  }
}

TEST_F(MsiPackageUpdateTest, AFailedStartIsLoggedWithTheCommand) {
  calls_.set_fail_launch(true);
  kit::test_support::ScopedLogCapture log;
  Update(nullptr, WithProductId());
  EXPECT_EQ(calls_.wait_milliseconds(), std::nullopt);
  EXPECT_EQ(log.last_line().rfind(
                "Failed to set installer properties: could not launch "
                "subprocess to make desired changes. <<",
                0),
            0u);
}

TEST_F(MsiPackageUpdateTest, ARecordedProductCodeIsUpdatedInThisProcess) {
  ScopedMsiPackageKeys keys;
  for (const auto key : ScopedMsiPackageKeys::kAllKeys) keys.Create(key);
  const ProductState installed = Installed(keys.product_code());
  Update(&installed, Preferences(R"("msi_product_id": "")"));

  EXPECT_FALSE(calls_.launch());
  for (const auto key : ScopedMsiPackageKeys::kAllKeys) {
    EXPECT_EQ(keys.ReadString(key, L"DisplayVersion"), L"2.3.4.5");
    EXPECT_EQ(keys.ReadDword(key, L"EstimatedSize"), kSize);
  }
}

TEST_F(MsiPackageUpdateTest, NoPackageIsNothingToDo) {
  const ProductState installed = Installed(L"");
  kit::test_support::ScopedLogCapture log;
  Update(&installed, Preferences(""));
  Update(nullptr, Preferences(""));
  EXPECT_FALSE(calls_.launch());
  EXPECT_EQ(log.text(), "");
}

}  // namespace
}  // namespace installer
