#include "installer/setup/state/installer_state_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "absl/strings/str_format.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/registry_writer_win.h"
#include "installer/setup/state/install_params_win.h"
#include "installer/setup/state/installer_stage.h"
#include "installer/util/operations/install_directories_win.h"
#include "installer/util/operations/install_status.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/strings/installer_strings.h"
#include "installer/util/strings/localized_strings_win.h"
#include "installer/util/testing/app_updater_keys_win.h"
#include "installer/util/testing/install_roots.h"
#include "installer/util/testing/registry_test_util_win.h"
#include "kit/command_line_args.h"
#include "kit/logging.h"
#include "kit/path_name.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scratch_dir.h"
#include "kit/version_number.h"
#include "kit/win/file_util.h"
#include "kit/win/owned_handle.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

using install_modes::test_support::DeleteTree;
using install_modes::test_support::WriteDword;
using install_modes::test_support::WriteString;

HKEY RootOf(bool system_level) {
  return system_level ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

InitialPreferences PreferencesFrom(const char* json) {
  InitialPreferences preferences;
  EXPECT_TRUE(preferences.Parse(json));
  return preferences;
}

// The stable mode's updater keys, which every test program of the run shares,
// at both levels; the install folders in a scratch directory.
class InstallerStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    overrides_ = test_support::OverrideInstallRoots(scratch_);
  }

  // Records `version` (and the in-use update's `old_version`) as installed
  // at the level.
  static void Install(bool system_level, const wchar_t* version,
                      const wchar_t* old_version = nullptr) {
    ASSERT_TRUE(WriteString(RootOf(system_level), KEY_WOW64_32KEY,
                            GetClientsKeyPath(), L"pv", version));
    if (old_version) {
      ASSERT_TRUE(WriteString(RootOf(system_level), KEY_WOW64_32KEY,
                              GetClientsKeyPath(), L"opv", old_version));
    }
  }

  static void MarkMsi(bool system_level) {
    ASSERT_TRUE(WriteDword(RootOf(system_level), KEY_WOW64_32KEY,
                           GetClientStateKeyPath(), L"msi", 1));
  }

  // The state of a run with `command_line` and `preferences`, after what is
  // installed has been read.
  void InitializeState(const kit::CommandLineArgs& command_line,
                       const InitialPreferences& preferences) {
    installation_state_.Initialize();
    state_.Initialize(command_line, preferences, installation_state_);
  }

  test_support::ScopedAppUpdaterKeys updater_keys_;
  kit::test_support::ScratchDir scratch_;
  test_support::InstallRootOverrides overrides_;
  InstallationState installation_state_;
  InstallerState state_;
};

TEST_F(InstallerStateTest, StartsEmpty) {
  EXPECT_EQ(state_.archive_type(), ArchiveType::UNKNOWN_ARCHIVE_TYPE);
  EXPECT_TRUE(state_.archive_path().empty());
  EXPECT_EQ(state_.operation(), InstallerState::Operation::kNone);
  EXPECT_TRUE(state_.target_path().empty());
  EXPECT_TRUE(state_.state_key().empty());
  EXPECT_FALSE(state_.critical_update_version().IsValid());
  EXPECT_EQ(state_.stage(), InstallerStage::kNone);
  EXPECT_EQ(state_.level(), InstallerState::Level::kNone);
  EXPECT_EQ(state_.root_key(), nullptr);
  EXPECT_FALSE(state_.is_msi());
  EXPECT_FALSE(state_.verbose_logging());
}

TEST_F(InstallerStateTest, WithoutPreferencesOrSwitchesInstallsForTheUser) {
  Install(false, L"1.0.0.0");
  MarkMsi(false);
  Install(true, L"2.0.0.0");

  InitializeState(kit::CommandLineArgs(L"setup.exe"), InitialPreferences());
  EXPECT_EQ(state_.operation(), InstallerState::Operation::kInstall);
  EXPECT_EQ(state_.level(), InstallerState::Level::kUser);
  EXPECT_FALSE(state_.IsSystemLevel());
  EXPECT_EQ(state_.root_key(), HKEY_CURRENT_USER);
  EXPECT_TRUE(state_.is_msi());
  EXPECT_FALSE(state_.verbose_logging());
  EXPECT_EQ(state_.state_key(), GetClientStateKeyPath());
  EXPECT_EQ(state_.target_path(),
            GetDefaultInstallPath(false, InitialPreferences()));
  EXPECT_FALSE(state_.critical_update_version().IsValid());
}

TEST_F(InstallerStateTest, PreferencesAndSwitchesChooseLevelOperationFlags) {
  Install(true, L"2.0.0.0");
  MarkMsi(true);
  kit::CommandLineArgs uninstall(L"setup.exe");
  uninstall.AppendSwitch("uninstall");
  const InitialPreferences system_level = PreferencesFrom(
      R"({"distribution": {"system_level": true, "verbose_logging": true}})");

  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  InitializeState(uninstall, system_level);
  EXPECT_NE(log.text().find("Uninstall Tresk\n"), std::string::npos);
  EXPECT_EQ(state_.operation(), InstallerState::Operation::kUninstall);
  EXPECT_EQ(state_.level(), InstallerState::Level::kSystem);
  EXPECT_TRUE(state_.IsSystemLevel());
  EXPECT_EQ(state_.root_key(), HKEY_LOCAL_MACHINE);
  EXPECT_TRUE(state_.verbose_logging());
  // The product installed at this level through Windows Installer.
  EXPECT_TRUE(state_.is_msi());
  EXPECT_EQ(state_.target_path(), GetDefaultInstallPath(true, system_level));

  // Nothing installed for the user: only the preference makes it MSI.
  log.Clear();
  InitializeState(kit::CommandLineArgs(L"setup.exe"), InitialPreferences());
  EXPECT_NE(log.text().find("Install Tresk\n"), std::string::npos);
  EXPECT_EQ(log.text().find("Uninstall"), std::string::npos);
  EXPECT_FALSE(state_.is_msi());
  InitializeState(kit::CommandLineArgs(L"setup.exe"),
                  PreferencesFrom(R"({"distribution": {"msi": true}})"));
  EXPECT_TRUE(state_.is_msi());
}

TEST_F(InstallerStateTest, ResetKeepsTheArchiveAndTheStage) {
  InitializeState(kit::CommandLineArgs(L"setup.exe"),
                  PreferencesFrom(R"({"distribution": {"msi": true}})"));
  state_.set_archive_type(ArchiveType::INCREMENTAL_ARCHIVE_TYPE);
  state_.set_archive_path(kit::PathName(L"C:\\temp\\tresk.7z"));
  state_.SetStage(InstallerStage::kUnpackingArchive);

  state_.Reset();
  EXPECT_EQ(state_.archive_type(), ArchiveType::INCREMENTAL_ARCHIVE_TYPE);
  EXPECT_EQ(state_.archive_path(), kit::PathName(L"C:\\temp\\tresk.7z"));
  EXPECT_EQ(state_.stage(), InstallerStage::kUnpackingArchive);
  EXPECT_EQ(state_.operation(), InstallerState::Operation::kNone);
  EXPECT_TRUE(state_.target_path().empty());
  EXPECT_TRUE(state_.state_key().empty());
  EXPECT_EQ(state_.level(), InstallerState::Level::kNone);
  EXPECT_EQ(state_.root_key(), nullptr);
  EXPECT_FALSE(state_.is_msi());
}

// The critical-update switch, the version running during an in-use update
// and the critical version an update crosses.
TEST_F(InstallerStateTest, CurrentAndCriticalUpdateVersions) {
  const struct {
    const char* critical_switch;  // Null: no switch.
    const wchar_t* installed;     // Null: nothing installed.
    const wchar_t* old_version;   // "opv"; null: none.
    bool new_program_waits;       // "new_tresk.exe" in the target directory.
    const char* new_version;
    const char* critical;  // critical_update_version()
    const char* current;   // GetCurrentVersion()
    const char* critical_for_update;
  } cases[] = {
      {"1.2", nullptr, nullptr, false, "3.0", "1.2", "invalid", "1.2"},
      {"abc", nullptr, nullptr, false, "3.0", "invalid", "invalid", "invalid"},
      {"", nullptr, nullptr, false, "3.0", "invalid", "invalid", "invalid"},
      {nullptr, L"2.0", L"1.0", true, "3.0", "invalid", "1.0", "invalid"},
      {nullptr, L"2.0", nullptr, true, "3.0", "invalid", "2.0", "invalid"},
      {nullptr, L"2.0", L"1.0", false, "3.0", "invalid", "2.0", "invalid"},
      {"2.0", L"1.0", nullptr, false, "3.0", "2.0", "1.0", "2.0"},
      {"2.0", L"2.0", nullptr, false, "3.0", "2.0", "2.0", "invalid"},
      {"2.0", L"1.0", nullptr, false, "1.5", "2.0", "1.0", "invalid"},
      {"2.0", L"1.0", nullptr, false, "2.0", "2.0", "1.0", "2.0"},
      {"2.0", nullptr, nullptr, false, "3.0", "2.0", "invalid", "2.0"},
      {"2.0", L"3.0", L"1.0", true, "3.1", "2.0", "1.0", "2.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.critical_switch ? c.critical_switch : "(none)") << " "
                 << c.current << " " << c.new_version);
    test_support::DeleteAppUpdaterKeys();
    if (c.installed) Install(false, c.installed, c.old_version);
    kit::CommandLineArgs command_line(L"setup.exe");
    if (c.critical_switch) {
      command_line.AppendSwitchASCII("critical-update-version",
                                     c.critical_switch);
    }
    InitializeState(command_line, InitialPreferences());
    const kit::PathName waiting = state_.target_path().Append(L"new_tresk.exe");
    ASSERT_TRUE(kit::RemoveFile(waiting));
    if (c.new_program_waits) {
      ASSERT_TRUE(
          kit::CreateDirectoryAndGetError(state_.target_path(), nullptr));
      kit::OwnedHandle file(::CreateFileW(waiting.value().c_str(),
                                          GENERIC_WRITE, 0, nullptr,
                                          CREATE_ALWAYS, 0, nullptr));
      ASSERT_TRUE(file);
    }

    EXPECT_EQ(state_.critical_update_version().ToString(), c.critical);
    const kit::VersionNumber current =
        state_.GetCurrentVersion(installation_state_);
    EXPECT_EQ(current.ToString(), c.current);
    EXPECT_EQ(state_
                  .CriticalUpdateVersionFor(current,
                                            kit::VersionNumber(c.new_version))
                  .ToString(),
              c.critical_for_update);
  }
}

TEST_F(InstallerStateTest, EveryStageWritesItsProgressAtTheRunsLevel) {
  const DWORD progress[] = {12, 20, 27, 34, 42, 49, 56,
                            63, 71, 78, 85, 93, 100};
  for (const bool system_level : {false, true}) {
    SCOPED_TRACE(system_level ? "system level" : "user level");
    InitializeState(kit::CommandLineArgs(L"setup.exe"),
                    system_level ? PreferencesFrom(R"({"distribution":
                                     {"system_level": true}})")
                                 : InitialPreferences());
    for (int32_t stage = 1; stage <= kInstallerStageCount; ++stage) {
      state_.SetStage(static_cast<InstallerStage>(stage));
      EXPECT_EQ(state_.stage(), static_cast<InstallerStage>(stage));
      const kit::RegistryKey key(RootOf(system_level), GetClientStateKeyPath(),
                                 KEY_QUERY_VALUE | KEY_WOW64_32KEY);
      DWORD written = 0;
      EXPECT_EQ(key.ReadDwordValue(L"InstallerProgress", &written),
                ERROR_SUCCESS);
      EXPECT_EQ(written, progress[stage - 1]) << stage;
    }
    // The other level's key is left alone.
    EXPECT_FALSE(install_modes::test_support::KeyExists(
        RootOf(!system_level), KEY_WOW64_32KEY, GetClientStateKeyPath()));
    test_support::DeleteAppUpdaterKeys();
  }
}

TEST_F(InstallerStateTest, AVersionsSetupLivesInItsInstallerDirectory) {
  InitializeState(kit::CommandLineArgs(L"setup.exe"), InitialPreferences());
  EXPECT_EQ(state_.VersionInstallerDir(kit::VersionNumber("1.2.3.4")),
            state_.target_path().Append(L"1.2.3.4").Append(L"Installer"));
}

TEST_F(InstallerStateTest, AFirstInstallsParametersHaveNoCurrentVersion) {
  InitializeState(kit::CommandLineArgs(L"setup.exe"), InitialPreferences());
  const kit::VersionNumber current =
      state_.GetCurrentVersion(installation_state_);
  const kit::PathName setup(L"C:\\temp\\setup.exe");
  const kit::PathName source(L"C:\\temp\\source\\Tresk-bin");
  const kit::PathName temp(L"C:\\temp\\work");
  const kit::VersionNumber new_version("3.0.0.0");
  const InstallParams params{
      state_, installation_state_, setup, current, source,
      temp,   new_version,         4096};
  EXPECT_FALSE(params.current_version.IsValid());
  EXPECT_NE(params.current_version, kit::VersionNumber("0.0.0.0"));
  EXPECT_EQ(&params.installer_state, &state_);
  EXPECT_EQ(params.new_version, new_version);
}

constexpr int32_t kBritishEnglish = 15;
constexpr int32_t kAmericanEnglish = 16;

// The messages setup writes for the updater, with their English texts.
constexpr struct {
  int32_t id;
  const wchar_t* text;
} kResultMessages[] = {
    {messages::kInstallSystemLevelExists,
     L"Kestrav is already installed for all users on your computer."},
    {messages::kInstallHigherVersion,
     L"This computer already has a more recent version of Kestrav. If the "
     L"software is not working, please uninstall Kestrav and try again."},
    {messages::kInstallFailedCloseAndRetry,
     L"Installation failed due to unspecified error. If Kestrav is currently "
     L"running, please close it and try again."},
    {messages::kInstallFailedDownloadAgain,
     L"Installation failed due to unspecified error. Please download Kestrav "
     L"again."},
    {messages::kInstallOsNotSupported,
     L"Kestrav requires Windows 10 or higher."},
    {messages::kInstallOsError,
     L"An operating system error occurred during installation. Please "
     L"download Kestrav again."},
    {messages::kInstallTempDirFailed,
     L"The installer couldn't create a temporary directory. Please check for "
     L"free disk space and permission to install software."},
    {messages::kInstallUncompressionFailed,
     L"The installer failed to uncompress archive. Please download Kestrav "
     L"again."},
    {messages::kInstallInvalidArchive,
     L"The installer archive is corrupted or invalid. Please download Kestrav "
     L"again."},
    {messages::kInstallNoAdminRights,
     L"You do not have appropriate rights for system-level install. Try "
     L"running the installer again as Administrator."},
    {messages::kInstallSameVersionRunning,
     L"Can not install the same Kestrav version that is currently running. "
     L"Please close Kestrav and try again."},
    {messages::kInstallOperationInProgress,
     L"Another operation on Kestrav is in progress. Please try again later."},
};

std::wstring EnglishText(int32_t message_id) {
  for (const auto& message : kResultMessages) {
    if (message.id == message_id) return message.text;
  }
  ADD_FAILURE() << "no English text for " << message_id;
  return {};
}

TEST(ResultMessagesTest, HoldTheirEnglishTextsInBothEnglishSlots) {
  const HMODULE program = ::GetModuleHandleW(nullptr);
  for (const auto& message : kResultMessages) {
    EXPECT_EQ(LoadLocalizedStringFrom(program, install_modes::kStableIndex,
                                      kAmericanEnglish, message.id),
              message.text);
    EXPECT_EQ(LoadLocalizedStringFrom(program, install_modes::kStableIndex,
                                      kBritishEnglish, message.id),
              message.text);
  }
}

// A registry dump line of a value, as DumpRegistryTree writes it.
std::string ValueLine(std::string_view name, DWORD type, const void* data,
                      size_t size) {
  std::string line = absl::StrFormat("value . [%s] type=%u bytes=", name, type);
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i)
    absl::StrAppendFormat(&line, "%02x", bytes[i]);
  return line;
}

std::string DwordLine(std::string_view name, DWORD value) {
  return ValueLine(name, REG_DWORD, &value, sizeof(value));
}

std::string StringLine(std::string_view name, const std::wstring& text) {
  return ValueLine(name, REG_SZ, text.c_str(),
                   (text.size() + 1) * sizeof(wchar_t));
}

// The dump of the ClientState key once `status` was written with `text` and
// `launch_command` (empty: none).
std::string ExpectedDump(DWORD result, InstallStatus status,
                         const std::wstring& text,
                         const std::wstring& launch_command) {
  std::set<std::string> lines = {
      "key .",
      DwordLine("InstallerResult", result),
      DwordLine("InstallerError", static_cast<DWORD>(status)),
  };
  if (!text.empty()) lines.insert(StringLine("InstallerResultUIString", text));
  if (!launch_command.empty()) {
    lines.insert(StringLine("InstallerSuccessLaunchCmdLine", launch_command));
  }
  std::string dump;
  for (const std::string& line : lines) dump += line + "\n";
  return dump;
}

// InstallerStateTest whose state is initialised at either level.
class InstallerResultTest : public InstallerStateTest {
 protected:
  void InitializeAtLevel(bool system_level) {
    InitialPreferences preferences;
    if (system_level) {
      ASSERT_TRUE(
          preferences.Parse(R"({"distribution": {"system_level": true}})"));
    }
    InitializeState(kit::CommandLineArgs(L"setup.exe"), preferences);
  }
};

// Every caller's status, message and launch command, at both levels.
TEST_F(InstallerResultTest, WritesEveryCallersResultAtTheRunsLevel) {
  const std::wstring launch =
      L"\"C:\\Program Files\\nimbrook\\Kestrav\\Application\\kestrav.exe\" "
      L"--from-installer";
  const struct {
    InstallStatus status;
    int32_t message_id;
    std::optional<std::wstring> launch_command;
    DWORD result;
  } cases[] = {
      {kOsNotSupported, messages::kInstallOsNotSupported, std::nullopt, 1},
      {kOsError, messages::kInstallOsError, std::nullopt, 1},
      {kSetupBusy, messages::kInstallOperationInProgress, std::nullopt, 1},
      {kInsufficientRights, messages::kInstallNoAdminRights, std::nullopt, 1},
      {kSetupPatchFailed, messages::kInstallFailedDownloadAgain, std::nullopt,
       1},
      {kSystemLevelExists, messages::kInstallSystemLevelExists, std::nullopt,
       1},
      {kTempDirFailed, messages::kInstallTempDirFailed, std::nullopt, 1},
      {kInvalidArchive, messages::kInstallInvalidArchive, std::nullopt, 1},
      {kHigherVersionPresent, messages::kInstallHigherVersion, std::nullopt, 1},
      {kInstallFailed, messages::kInstallFailedCloseAndRetry, std::nullopt, 1},
      {kSameVersionRunning, messages::kInstallSameVersionRunning, std::nullopt,
       1},
      {kFirstInstallDone, 0, launch, 0},
      {kVersionUpdated, 0, launch, 0},
      {kInstallRepaired, 0, launch, 0},
      {kVersionDowngraded, 0, launch, 0},
      {kInUseUpdated, 0, std::nullopt, 0},
      {kInUseDowngraded, 0, std::wstring(), 0},
      {kUncompressFailed, messages::kInstallUncompressionFailed, std::nullopt,
       1},
      {kPatchFailed, messages::kInstallUncompressionFailed, std::nullopt, 1},
      {kPatchBaseMissing, messages::kInstallUncompressionFailed, std::nullopt,
       1},
      {kFinalUnpackFailed, messages::kInstallUncompressionFailed, std::nullopt,
       1},
  };
  for (const bool system_level : {false, true}) {
    const HKEY root = system_level ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    const HKEY other_root =
        system_level ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << (system_level ? "system " : "user ") << c.status);
      test_support::DeleteAppUpdaterKeys();
      // The other level's install never draws the result to it.
      ASSERT_TRUE(install_modes::test_support::WriteString(
          other_root, KEY_WOW64_32KEY, GetClientsKeyPath(), L"pv", L"1.0"));
      ASSERT_NO_FATAL_FAILURE(InitializeAtLevel(system_level));

      WriteInstallerResult(state_, c.status, c.message_id, c.launch_command);
      EXPECT_EQ(test_support::DumpRegistryTree(root, GetClientStateKeyPath(),
                                               KEY_WOW64_32KEY),
                ExpectedDump(c.result, c.status,
                             c.message_id ? EnglishText(c.message_id) : L"",
                             c.launch_command.value_or(L"")));
      EXPECT_EQ(test_support::DumpRegistryTree(
                    other_root, GetClientStateKeyPath(), KEY_WOW64_32KEY),
                "(missing)");
    }
  }
}

// A parent key kept only in memory takes no lasting child, so the ClientState
// key cannot be made below it.
TEST_F(InstallerResultTest, AKeyThatCannotBeMadeLeavesTheOutcomeAlone) {
  ASSERT_NO_FATAL_FAILURE(InitializeAtLevel(false));
  const std::wstring state_key = GetClientStateKeyPath();
  const std::wstring parent = state_key.substr(0, state_key.rfind(L'\\'));
  DeleteTree(HKEY_CURRENT_USER, parent);
  HKEY volatile_parent = nullptr;
  ASSERT_EQ(
      ::RegCreateKeyExW(HKEY_CURRENT_USER, parent.c_str(), 0, nullptr,
                        REG_OPTION_VOLATILE, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                        nullptr, &volatile_parent, nullptr),
      ERROR_SUCCESS);
  ::RegCloseKey(volatile_parent);

  const InstallStatus status = kSetupBusy;
  WriteInstallerResult(state_, status, messages::kInstallOperationInProgress,
                       std::nullopt);
  EXPECT_EQ(test_support::DumpRegistryTree(HKEY_CURRENT_USER, state_key,
                                           KEY_WOW64_32KEY),
            "(missing)");
  EXPECT_EQ(ExitCodeForStatus(status), 60);
  DeleteTree(HKEY_CURRENT_USER, parent);
}

}  // namespace
}  // namespace installer
