// The setup program itself, started as the updater starts it.

#include "installer/setup/testing/setup_program_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/entry/processor_info.h"
#include "installer/setup/entry/setup_process_win.h"
#include "installer/setup/entry/testing/fake_processor_info.h"
#include "installer/setup/msi/testing/msi_execute_mutex_lock_win.h"
#include "installer/setup/msi/testing/msi_package_keys_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/updater/testing/scoped_updater_keys_win.h"
#include "kit/command_line_args.h"
#include "kit/string_conversions.h"
#include "kit/testing/program_image_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/win/module_version_info.h"

namespace installer {
namespace {

// The exit code of setup started with `switches`, or -1 when it did not run.
int RunSetupProgram(const std::wstring& switches) {
  return test_support::RunSetupProgram(KESTRAV_SETUP_PROGRAM, switches);
}

TEST(SetupProgramTest, ReenablingAutomaticUpdatesWithoutPoliciesSucceeds) {
  test_support::ScopedUpdaterKeys keys;
  EXPECT_EQ(RunSetupProgram(L"--reenable-autoupdates"), 55);
}

// The properties child's switch stands after "reenable-autoupdates" and
// before "create-shortcuts"; it exits with the update's Win32 code as it is.
TEST(SetupProgramTest, ThePropertiesChildExitsWithItsWin32Code) {
  // No Windows Installer transaction may run, or the child would wait.
  const test_support::MsiExecuteMutexLock lock;
  const test_support::ScopedMsiPackageKeys package;
  for (const auto key : test_support::ScopedMsiPackageKeys::kAllKeys)
    package.Create(key);
  EXPECT_EQ(RunSetupProgram(L"--set-display-version-product=" +
                            package.product_code() +
                            L" --set-display-version-value=2.3.4.5"
                            L" --create-shortcuts=0 --install-level=0"),
            0);
  EXPECT_EQ(
      package.ReadString(test_support::ScopedMsiPackageKeys::kInstallProperties,
                         L"DisplayVersion"),
      L"2.3.4.5");
  EXPECT_EQ(RunSetupProgram(L"--set-display-version-product=..\\Products"),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RunSetupProgram(L"--set-display-version-product=x"
                            L" --reenable-autoupdates"),
            55);
}

TEST(SetupProgramTest, AnUninstallOfNothingInstalledEndsNotInstalled) {
  test_support::ScopedUpdaterKeys keys;
  install_modes::test_support::DeleteTree(HKEY_CURRENT_USER,
                                          GetClientsKeyPath());
  EXPECT_EQ(RunSetupProgram(L"--uninstall"), 15);
}

TEST(SetupProgramTest, TheDowngradeCleanupSwitchOnlyReportsItsStatus) {
  struct Case {
    const wchar_t* switches;
    int exit_code;
  };
  const Case cases[] = {
      {L"--cleanup-for-downgrade-version=1.2.3.4 "
       L"--cleanup-for-downgrade-operation=cleanup",
       67},
      {L"--cleanup-for-downgrade-version=1.2.3.4 "
       L"--cleanup-for-downgrade-operation=revert",
       69},
      {L"--cleanup-for-downgrade-version=x "
       L"--cleanup-for-downgrade-operation=cleanup",
       66},
      {L"--cleanup-for-downgrade-version=1.2 "
       L"--cleanup-for-downgrade-operation=Revert",
       70},
      {L"--cleanup-for-downgrade-version=1.2", 70},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunSetupProgram(c.switches), c.exit_code)
        << kit::WideToUTF8(c.switches);
  }
}

TEST(SetupProgramTest, ConfiguringAUserNeedsASystemLevelInstall) {
  EXPECT_EQ(RunSetupProgram(L"--configure-user-settings"), 47);
  EXPECT_EQ(RunSetupProgram(L"--configure-user-settings "
                            L"--force-configure-user-settings"),
            47);
}

TEST(SetupProgramTest, SystemTracingNeedsASystemLevelInstall) {
  EXPECT_EQ(RunSetupProgram(L"--enable-system-tracing"), 7);
  EXPECT_EQ(RunSetupProgram(L"--disable-system-tracing"), 7);
}

TEST(SetupProgramTest, ARetiredOptionIsRefusedInEitherForm) {
  EXPECT_EQ(RunSetupProgram(L"--ready-mode"), 53);
  EXPECT_EQ(RunSetupProgram(L"-ready-mode"), 53);
}

TEST(SetupProgramTest, ACrashHandlerRunServesNoClientWithoutOne) {
  // The handler itself answers 1 when its command line names no client; no
  // other step of setup runs.
  EXPECT_EQ(RunSetupProgram(L"--type=crashpad-handler"), 1);
}

TEST(SetupProgramTest, CarriesItsVersionAndManifestAsAWindowsProgram) {
  const kit::PathName program(KESTRAV_SETUP_PROGRAM);
  const std::unique_ptr<kit::ModuleVersionInfo> version =
      kit::ModuleVersionInfo::Create(program);
  ASSERT_TRUE(version);
  EXPECT_EQ(version->GetStringValue(L"ProductVersion"),
            KESTRAV_PRODUCT_VERSION);
  EXPECT_EQ(version->GetStringValue(L"FileVersion"), KESTRAV_PRODUCT_VERSION);
  EXPECT_EQ(version->GetStringValue(L"OriginalFilename"), L"setup.exe");

  const HMODULE image = ::LoadLibraryExW(
      program.value().c_str(), nullptr,
      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_TRUE(image);
  const HRSRC manifest_resource =
      ::FindResourceW(image, CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
  ASSERT_TRUE(manifest_resource);
  const std::string manifest(static_cast<const char*>(::LockResource(
                                 ::LoadResource(image, manifest_resource))),
                             ::SizeofResource(image, manifest_resource));
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
  EXPECT_NE(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"),
            std::string::npos);
  ::FreeLibrary(image);
  EXPECT_EQ(kit::test_support::ImageSubsystem(program),
            IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST(SetupProcessTest, AProcessorWithoutSse3EndsTheRunBeforeAnything) {
  test_support::FakeProcessorInfo old_processor(false);
  ScopedProcessorInfoOverride override(&old_processor);
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  bool road_taken = false;
  SetupRoads roads;
  roads.run_install = [&](auto&&...) {
    road_taken = true;
    return kFirstInstallDone;
  };

  EXPECT_EQ(RunSetupProcess(roads), 54);
  EXPECT_EQ(old_processor.calls(), 1);
  EXPECT_FALSE(road_taken);
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace installer
