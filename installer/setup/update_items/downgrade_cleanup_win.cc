#include "installer/setup/update_items/downgrade_cleanup_win.h"

#include <windows.h>

#include <string>

#include "install_modes/install_level_win.h"
#include "installer/setup/update_items/downgrade_cleanup_command.h"
#include "installer/util/product_paths/mode_switches.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/work_items/callback_work_item.h"
#include "kit/command_line_args.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/launch_process.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

constexpr DWORD kCleanupSucceeded = kDowngradeCleanupRequested;
constexpr DWORD kRevertSucceeded = kDowngradeRevertRequested;

// Starts `command` and waits for its end without limit; false, logged, when it
// could not be started.
bool RunAndWait(const std::wstring& command, DWORD* exit_code) {
  kit::LaunchOptions options;
  options.wait = true;
  kit::OwnedHandle process =
      kit::LaunchProcess(kit::CommandLineArgs::FromString(command), options);
  if (!process.is_valid()) {
    PLOG(ERROR) << "Failed to launch child process \""
                << kit::WideToUTF8(command) << "\"";
    return false;
  }
  if (!::GetExitCodeProcess(process.get(), exit_code)) {
    PLOG(ERROR) << "Failed to read the exit code of \""
                << kit::WideToUTF8(command) << "\"";
    return false;
  }
  return true;
}

}  // namespace

std::wstring BuildDowngradeCleanupCommand(
    const kit::PathName& setup_path, const InstallerState& installer_state) {
  kit::CommandLineArgs command(setup_path.value());
  command.AppendSwitch("cleanup-for-downgrade-version", L"$1");
  command.AppendSwitch("cleanup-for-downgrade-operation", L"$2");
  AppendModeSwitches(&command);
  if (installer_state.IsSystemLevel()) command.AppendSwitch("system-level");
  if (installer_state.verbose_logging()) {
    command.AppendSwitch("verbose-logging");
  }
  return command.ToString();
}

bool AddDowngradeCleanupItems(const kit::VersionNumber& new_version,
                              WorkItemList* list) {
  const kit::RegistryKey key(install_modes::GetInstallRootKey(),
                             GetClientStateKeyPath(),
                             KEY_QUERY_VALUE | KEY_WOW64_32KEY);
  std::wstring threshold_text;
  if (!key.Valid() ||
      key.ReadValue(L"CleanInstallRequiredForVersionBelow", &threshold_text) !=
          ERROR_SUCCESS ||
      threshold_text.empty()) {
    return false;
  }
  std::string ascii;
  for (wchar_t c : threshold_text) {
    if (c > 0x7f) return false;
    ascii += static_cast<char>(c);
  }
  const kit::VersionNumber threshold(ascii);
  if (!threshold.IsValid() || threshold <= new_version) return false;

  std::wstring command_template;
  if (key.ReadValue(L"DowngradeCleanupCommand", &command_template) !=
          ERROR_SUCCESS ||
      command_template.empty()) {
    return false;
  }
  const std::wstring version = kit::ASCIIToWide(new_version.ToString());
  std::wstring cleanup =
      FormatDowngradeCleanupCommand(command_template, version, L"cleanup");
  if (cleanup.empty()) {
    LOG(ERROR) << "Unable to format the downgrade cleanup command \""
               << kit::WideToUTF8(command_template) << "\"";
    return false;
  }
  std::wstring revert =
      FormatDowngradeCleanupCommand(command_template, version, L"revert");
  if (revert.empty()) {
    LOG(ERROR) << "Unable to format the revert downgrade cleanup command \""
               << kit::WideToUTF8(command_template) << "\"";
    return false;
  }
  VLOG(1) << "Setting up cleanup for downgrade to version "
          << new_version.ToString();
  list->AddCallbackWorkItem(
      [cleanup = std::move(cleanup)](const CallbackWorkItem&) {
        return RunDowngradeCleanup(cleanup);
      },
      [revert = std::move(revert)](const CallbackWorkItem&) {
        RunDowngradeCleanupRevert(revert);
      });
  return true;
}

bool RunDowngradeCleanup(const std::wstring& command) {
  VLOG(1) << "Launching downgrade cleanup process: "
          << kit::WideToUTF8(command);
  DWORD exit_code = 0;
  if (!RunAndWait(command, &exit_code)) return false;
  if (exit_code == kCleanupSucceeded) {
    VLOG(1) << "Downgrade cleanup process succeeded";
    return true;
  }
  LOG(ERROR) << "Downgrade cleanup process \"" << kit::WideToUTF8(command)
             << "\" failed with exit code " << exit_code;
  return false;
}

void RunDowngradeCleanupRevert(const std::wstring& command) {
  VLOG(1) << "Launching downgrade cleanup undo process: "
          << kit::WideToUTF8(command);
  DWORD exit_code = 0;
  if (!RunAndWait(command, &exit_code)) return;
  if (exit_code == kRevertSucceeded) {
    VLOG(1) << "Downgrade cleanup undo process succeeded";
    return;
  }
  LOG(ERROR) << "Downgrade cleanup undo process \"" << kit::WideToUTF8(command)
             << "\" failed with exit code " << exit_code;
}

InstallStatus HandleDowngradeCleanupSwitch(std::string_view version,
                                           bool is_revert) {
  int status = kDowngradeCleanupNoVersion;
  if (kit::VersionNumber(version).IsValid()) ++status;
  if (is_revert) status += 2;
  return static_cast<InstallStatus>(status);
}

}  // namespace installer
