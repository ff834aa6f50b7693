#include "installer/setup/launch/machine_registration_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/testing/machine_registration_keys_lock_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shell/testing/scoped_shell_keys_win.h"
#include "installer/util/testing/install_roots.h"
#include "kit/string_conversions.h"
#include "kit/testing/fake_registry_api_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/file_util.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

// The event-log sources of the install modes are fixed machine names: the
// test holds their lock and leaves no key behind.
class EventLogProviderTest : public testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(2, L"dev",
                                                   /*system_level=*/true);
    key_path_ = GetEventLogProviderKeyPath();
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, key_path_.c_str());
  }
  void TearDown() override {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, key_path_.c_str());
    install_modes::SetInstallDetails(nullptr);
  }

  test_support::MachineRegistrationKeysLock lock_;
  std::wstring key_path_;
};

TEST_F(EventLogProviderTest, TheKeyCarriesTheModesSuffix) {
  EXPECT_EQ(key_path_,
            L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\"
            L"Kestrav-Dev");
}

TEST_F(EventLogProviderTest, WritesTheCountsAndTheVersionsMessageFiles) {
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  RegisterEventLogProvider(kit::PathName(L"C:\\Program Files\\Kestrav-Dev"),
                           kit::VersionNumber("71.0.3.4"));
  EXPECT_NE(log.text().find("Registering Tresk's event log provider at " +
                            kit::WideToUTF8(key_path_)),
            std::string::npos);

  const kit::RegistryKey key(HKEY_LOCAL_MACHINE, key_path_, KEY_READ);
  ASSERT_TRUE(key.Valid());
  DWORD value = 0;
  EXPECT_EQ(key.ReadDwordValue(L"CategoryCount", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(key.ReadDwordValue(L"TypesSupported", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, 7u);
  for (const wchar_t* name :
       {L"CategoryMessageFile", L"EventMessageFile", L"ParameterMessageFile"}) {
    std::wstring text;
    EXPECT_EQ(key.ReadValue(name, &text), ERROR_SUCCESS);
    EXPECT_EQ(text,
              L"C:\\Program Files\\Kestrav-Dev\\71.0.3.4\\"
              L"eventlog_provider.dll");
  }
}

TEST_F(EventLogProviderTest, OverwritesWhatAnEarlierVersionWrote) {
  RegisterEventLogProvider(kit::PathName(L"C:\\Kestrav"),
                           kit::VersionNumber("70.0.0.1"));
  RegisterEventLogProvider(kit::PathName(L"C:\\Kestrav"),
                           kit::VersionNumber("71.0.0.1"));
  const kit::RegistryKey key(HKEY_LOCAL_MACHINE, key_path_, KEY_READ);
  std::wstring text;
  EXPECT_EQ(key.ReadValue(L"EventMessageFile", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, L"C:\\Kestrav\\71.0.0.1\\eventlog_provider.dll");
}

// An installed browser at the level of the case: the shell's keys and the
// updater's keys under their locks and put back, the machine keys outside the
// transaction under theirs and removed, the install folders in a scratch
// directory.
class RegisterInstalledBrowserTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(
        install_modes::kStableIndex, L"", /*system_level=*/system_level());
    RemoveMachineKeys();
    overrides_ = test_support::OverrideInstallRoots(scratch_);
    InitialPreferences preferences;
    ASSERT_TRUE(preferences.Parse(
        system_level() ? R"({"distribution": {"system_level": true}})" : "{}"));
    installation_state_.Initialize();
    state_.Initialize(kit::CommandLineArgs(L"setup.exe"), preferences,
                      installation_state_);
    ASSERT_EQ(state_.IsSystemLevel(), system_level());
    ASSERT_TRUE(kit::CreateDirectoryAndGetError(state_.target_path(), nullptr));
    browser_ = state_.target_path().Append(L"kestrav.exe");
    // The registration looks at the file itself.
    ASSERT_TRUE(
        ::CloseHandle(::CreateFileW(browser_.value().c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_NEW, 0, nullptr)));
  }
  void TearDown() override { RemoveMachineKeys(); }

  bool system_level() const { return GetParam(); }
  void RemoveMachineKeys() {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, GetMediaPlayerShimKeyPath().c_str());
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, GetEventLogProviderKeyPath().c_str());
  }
  bool ShellRegistrationIn(HKEY root) const {
    return install_modes::test_support::KeyExists(
        root, 0,
        GetStartMenuInternetKeyPath(GetBrowserRegistrationSuffix(browser_)));
  }

  test_support::ScopedShellKeys shell_keys_{L"kestrav.exe", {}};
  test_support::MachineRegistrationKeysLock machine_lock_;
  ScopedInstallerCommandLineOverride command_{
      kit::CommandLineArgs::FromString(L"setup.exe")};
  kit::test_support::ScratchDir scratch_;
  test_support::InstallRootOverrides overrides_;
  InstallationState installation_state_;
  InstallerState state_;
  kit::PathName browser_;
};

TEST_P(RegisterInstalledBrowserTest, LeavesTheShimKeyTheEventLogAndTheShell) {
  RegisterInstalledBrowser(state_, kit::VersionNumber("71.0.3.4"));
  EXPECT_TRUE(install_modes::test_support::KeyExists(
      HKEY_LOCAL_MACHINE, 0, GetMediaPlayerShimKeyPath()));
  // The event-log source belongs to a system-level install only.
  EXPECT_EQ(install_modes::test_support::KeyExists(
                HKEY_LOCAL_MACHINE, 0, GetEventLogProviderKeyPath()),
            system_level());
  EXPECT_TRUE(ShellRegistrationIn(system_level() ? HKEY_LOCAL_MACHINE
                                                 : HKEY_CURRENT_USER));
}

// A user without rights under HKLM (Wine's user always has them, so the
// registry refuses the key here): the failure is logged and the rest is done.
TEST_P(RegisterInstalledBrowserTest, AShimKeyThatCannotBeMadeIsOnlyLogged) {
  kit::test_support::ScopedLogCapture log;
  {
    kit::test_support::FakeRegistryApi registry;
    registry.AddFault(
        {.call = kit::test_support::FakeRegistryApi::Call::kCreateKey});
    kit::ScopedRegistryApiOverride use(&registry);
    RegisterInstalledBrowser(state_, kit::VersionNumber("71.0.3.4"));
  }
  EXPECT_NE(log.text().find("Could not add Tresk to media player inclusion "
                            "list.\n"),
            std::string::npos)
      << log.text();
  EXPECT_FALSE(install_modes::test_support::KeyExists(
      HKEY_LOCAL_MACHINE, 0, GetMediaPlayerShimKeyPath()));
  EXPECT_TRUE(ShellRegistrationIn(system_level() ? HKEY_LOCAL_MACHINE
                                                 : HKEY_CURRENT_USER));
}

INSTANTIATE_TEST_SUITE_P(UserOrSystemLevel, RegisterInstalledBrowserTest,
                         testing::Bool());

}  // namespace
}  // namespace installer
