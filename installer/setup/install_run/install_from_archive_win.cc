#include "installer/setup/install_run/install_from_archive_win.h"

#include <cstdint>
#include <optional>
#include <string>

#include "installer/setup/app_runtime/trigger_installation_win.h"
#include "installer/setup/launch/browser_launch_win.h"
#include "installer/setup/msi/msi_package_update_win.h"
#include "installer/setup/new_version/install_new_version_win.h"
#include "installer/setup/new_version/install_rules.h"
#include "installer/setup/registration_removal/browser_registration_removal_win.h"
#include "installer/setup/state/install_params_win.h"
#include "installer/setup/state/installer_stage.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/unpack/archive_version_win.h"
#include "installer/setup/unpack/unpack_archive_win.h"
#include "installer/util/file_items/self_cleaning_temp_dir_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/product_state/product_state_win.h"
#include "installer/util/strings/installer_strings.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/version_number.h"
#include "kit/win/directory_walker.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

InstallStatus Fail(const InstallerState& installer_state, InstallStatus status,
                   int32_t message_id) {
  WriteInstallerResult(installer_state, status, message_id, std::nullopt);
  return status;
}

// Links inside the payload are not followed; a file that cannot be listed
// counts as nothing.
uint64_t TreeSize(const kit::PathName& root) {
  uint64_t size = 0;
  kit::DirectoryWalker walker(root, /*recursive=*/true,
                              kit::DirectoryWalker::FILES);
  for (kit::PathName file = walker.Next(); !file.empty(); file = walker.Next())
    size += static_cast<uint64_t>(walker.GetSize());
  return size;
}

uint32_t GetPackageSizeKib(const kit::PathName& setup_path, bool system_level,
                           const kit::PathName& source) {
  kit::FileInfo setup;
  const int64_t setup_size =
      kit::GetFileInfo(setup_path, &setup) ? setup.size : 0;
  return PackageSizeKib(setup_size, system_level, TreeSize(source));
}

bool GetPreference(const InitialPreferences& preferences,
                   std::string_view name) {
  bool value = false;
  return preferences.GetBool(name, &value) && value;
}

}  // namespace

InstallStatus InstallFromArchive(const InstallationState& installation_state,
                                 const kit::PathName& setup_path,
                                 const kit::CommandLineArgs& command_line,
                                 const InitialPreferences& preferences,
                                 InstallerState* installer_state) {
  const kit::PathName& target = installer_state->target_path();
  // Without a target the temporary directory and the install would land in
  // whatever directory is current.
  if (target.empty()) {
    LOG(ERROR) << "No directory to install into.";
    return Fail(*installer_state, kOsError, messages::kInstallOsError);
  }
  SelfCleaningTempDir temp_dir;
  if (!temp_dir.Initialize(target.DirName(), L"Temp")) {
    PLOG(ERROR) << "Could not create temporary path.";
    return Fail(*installer_state, kTempDirFailed,
                messages::kInstallTempDirFailed);
  }
  VLOG(1) << "Created path " << temp_dir.path().value();

  kit::PathName unpack_dir;
  if (!kit::CreateTemporaryDirInDir(temp_dir.path(), L"source", &unpack_dir)) {
    PLOG(ERROR) << "Could not create temporary path for unpacked archive.";
    return Fail(*installer_state, kTempDirFailed,
                messages::kInstallTempDirFailed);
  }

  InstallStatus status = kUnknownStatus;
  if (!UnpackArchive(unpack_dir, setup_path, command_line, installer_state,
                     &status)) {
    return status;
  }
  VLOG(1) << "unpacked to " << unpack_dir.value();

  const kit::PathName source = unpack_dir.Append(L"Tresk-bin");
  const std::optional<kit::VersionNumber> new_version =
      GetVersionFromArchiveDir(source);
  if (!new_version) {
    LOG(ERROR) << "Did not find any valid version in installer.";
    return Fail(*installer_state, kInvalidArchive,
                messages::kInstallInvalidArchive);
  }
  VLOG(1) << "version to install: " << new_version->ToString();

  const bool system_level = installer_state->IsSystemLevel();
  const ProductState* installed =
      installation_state.GetProductState(system_level);
  if (!IsDowngradeAllowed(preferences) && installed &&
      *installed->version() > *new_version) {
    LOG(ERROR) << "Higher version of Tresk is already installed.";
    return Fail(*installer_state, kHigherVersionPresent,
                messages::kInstallHigherVersion);
  }

  const kit::PathName preferences_path(
      command_line.GetSwitchValue("installerdata"));
  const kit::VersionNumber current_version =
      installer_state->GetCurrentVersion(installation_state);
  const InstallParams params{
      *installer_state, installation_state,
      setup_path,       current_version,
      source,           temp_dir.path(),
      *new_version,     GetPackageSizeKib(setup_path, system_level, source)};
  status = InstallNewVersion(params, preferences_path, preferences);

  int32_t message_id = 0;
  std::optional<std::wstring> launch_command;
  if (status == kInstallFailed) {
    message_id = messages::kInstallFailedCloseAndRetry;
  } else if (status == kSameVersionRunning) {
    message_id = messages::kInstallSameVersionRunning;
  } else {
    launch_command = GetBrowserLaunchCommand(target).ToString();
  }

  installer_state->SetStage(InstallerStage::kFinishing);
  if (GetPreference(preferences, "do_not_register_for_update_launch") ||
      status == kInUseUpdated) {
    launch_command.reset();
  }
  WriteInstallerResult(*installer_state, status, message_id, launch_command);

  if (status == kFirstInstallDone) {
    VLOG(1) << "First install successful.";
    if (!system_level && !GetPreference(preferences, "do_not_launch_tresk") &&
        !LaunchBrowser(target)) {
      LOG(ERROR) << "Could not start the browser in " << target.value();
    }
  } else if (status == kVersionUpdated || status == kInUseUpdated) {
    RemoveLegacyCrxAssociation(target.Append(kBrowserExe));
  }

  if (ExitCodeForStatus(status) == 0) {
    UpdateMsiPackageProperties(*installer_state, installed, preferences,
                               *new_version, params.package_size_kib);
    TriggerInstallation(
        system_level, target.Append(kit::ASCIIToWide(new_version->ToString())));
  }

  VLOG(1) << "Deleting temporary directory " << temp_dir.path().value();
  return status;
}

}  // namespace installer
