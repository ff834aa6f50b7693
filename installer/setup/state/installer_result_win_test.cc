#include "installer/setup/state/installer_result_win.h"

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
#include "installer/setup/state/install_status.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/install/install_status.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/strings/installer_strings.h"
#include "installer/util/strings/localized_strings_win.h"
#include "installer/util/testing/app_updater_keys_win.h"
#include "installer/util/testing/install_roots.h"
#include "installer/util/testing/registry_test_util.h"
#include "kit/command_line_args.h"
#include "kit/testing/scratch_dir.h"

namespace installer {
namespace {

using install_modes::test_support::DeleteTree;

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

// The stable mode's updater keys, which every test program of the run shares,
// at both levels; the install folders in a scratch directory.
class InstallerResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    overrides_ = test_support::OverrideInstallRoots(scratch_);
  }

  void InitializeState(bool system_level) {
    InitialPreferences preferences;
    if (system_level) {
      ASSERT_TRUE(
          preferences.Parse(R"({"distribution": {"system_level": true}})"));
    }
    installation_state_.Initialize();
    state_.Initialize(kit::CommandLineArgs(L"setup.exe"), preferences,
                      installation_state_);
  }

  test_support::ScopedAppUpdaterKeys updater_keys_;
  kit::test_support::ScratchDir scratch_;
  test_support::InstallRootOverrides overrides_;
  InstallationState installation_state_;
  InstallerState state_;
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
      ASSERT_NO_FATAL_FAILURE(InitializeState(system_level));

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
  ASSERT_NO_FATAL_FAILURE(InitializeState(false));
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
