#include "installer/setup/crash/installer_crash_reporting_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <vector>

#include "install_modes/testing/install_details_for_test.h"
#include "installer/setup/crash/setup_crash_client_win.h"
#include "installer/util/preferences/installer_log_win.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "installer/util/product_paths/updater_paths_win.h"
#include "kit/crash/crash_reporter_client.h"
#include "kit/path_lookup.h"
#include "kit/testing/fake_registry_api_win.h"
#include "kit/testing/fake_shell_folders_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/registry_key.h"
#include "kit/win/shell_folders.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

using kit::test_support::FakeRegistryApi;

class InstallerCrashReportingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(0, L"");
    RegisterPathProviders();
  }

  // Starts reporting, keeping what the start was given instead of starting.
  bool Start(bool system_level) {
    return StartInstallerCrashReportingAt(
        preferences_, system_level,
        [this](const kit::CrashReportingOptions& options) {
          started_ = options;
          return true;
        });
  }

  static std::vector<kit::PathName> ExpectedAttachments(
      const InitialPreferences& preferences, UpdaterScope scope) {
    std::vector<kit::PathName> attachments = {GetInstallerLogPath(preferences)};
    for (const std::optional<kit::PathName>& path :
         {GetUpdaterLogFilePath(scope), GetUpdaterHistoryLogPath(scope)}) {
      if (path && !path->empty()) attachments.push_back(*path);
    }
    return attachments;
  }

  static kit::PathName CrashDumps() {
    kit::PathName dir;
    EXPECT_TRUE(kit::GetPathLookup().Get(PATH_CRASH_DUMPS, &dir));
    return dir;
  }

  // Makes the system's temporary directory (key 120) unknown.
  void LoseSystemTemp() {
    folders_.FailKnownFolder(FOLDERID_Windows, E_FAIL);
    folders_.FailKnownFolder(FOLDERID_ProgramFiles, E_FAIL);
  }

  InitialPreferences preferences_;
  std::optional<kit::CrashReportingOptions> started_;
  kit::test_support::FakeShellFolders folders_;
  kit::ScopedShellFoldersOverride folders_override_{&folders_};
};

TEST_F(InstallerCrashReportingTest, SetupAnswersTheCrashLayersQuestions) {
  Start(/*system_level=*/false);
  EXPECT_NE(dynamic_cast<SetupCrashClient*>(&kit::GetCrashReporterClient()),
            nullptr);
}

TEST_F(InstallerCrashReportingTest, UserLevelReportsCarryTheUsersLogs) {
  const kit::PathName dumps = CrashDumps();
  EXPECT_TRUE(Start(/*system_level=*/false));
  ASSERT_TRUE(started_);
  EXPECT_EQ(started_->process_type, "Tresk Installer");
  EXPECT_TRUE(started_->user_data_dir.empty());
  EXPECT_TRUE(started_->handler_path.empty());
  EXPECT_EQ(started_->attachments,
            ExpectedAttachments(preferences_, UpdaterScope::USER));
  EXPECT_EQ(CrashDumps(), dumps);
}

TEST_F(InstallerCrashReportingTest, SystemLevelDumpsGoToTheSystemsTemp) {
  kit::test_support::ScratchDir system_temp;
  kit::ScopedPathOverride temp(kit::GetPathLookup(), kit::PATH_SYSTEM_TEMP,
                               system_temp.path());
  EXPECT_TRUE(Start(/*system_level=*/true));
  const kit::PathName dumps = system_temp.path().Append(L"Crashpad");
  EXPECT_EQ(CrashDumps(), dumps);
  EXPECT_TRUE(kit::DirectoryExists(dumps));
  ASSERT_TRUE(started_);
  EXPECT_EQ(started_->attachments,
            ExpectedAttachments(preferences_, UpdaterScope::SYSTEM));
}

TEST_F(InstallerCrashReportingTest, WithoutASystemTempTheMachinesTempServes) {
  LoseSystemTemp();
  const kit::RegistryKey environment(
      HKEY_LOCAL_MACHINE,
      L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
      KEY_QUERY_VALUE);
  std::wstring machine_temp;
  ASSERT_EQ(environment.ReadValue(L"TEMP", &machine_temp), ERROR_SUCCESS);
  ASSERT_EQ(machine_temp.find(L'%'), std::wstring::npos) << "expanded";

  EXPECT_TRUE(Start(/*system_level=*/true));
  EXPECT_EQ(CrashDumps(), kit::PathName(machine_temp).Append(L"Crashpad"));
  EXPECT_TRUE(started_);
}

TEST_F(InstallerCrashReportingTest, WithoutAnyMachineTempReportingStaysOff) {
  LoseSystemTemp();
  const kit::PathName dumps = CrashDumps();
  FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride registry_override(&registry);
  registry.AddFault({FakeRegistryApi::Call::kOpenKey, 1,
                     FakeRegistryApi::Effect::kFail, ERROR_FILE_NOT_FOUND});
  kit::test_support::ScopedLogCapture log;

  EXPECT_FALSE(Start(/*system_level=*/true));
  EXPECT_EQ(registry.injected(), 1);
  EXPECT_FALSE(started_);
  EXPECT_EQ(log.last_line(),
            "No system temporary directory: crash reporting is off");
  EXPECT_EQ(CrashDumps(), dumps);
}

}  // namespace
}  // namespace installer
