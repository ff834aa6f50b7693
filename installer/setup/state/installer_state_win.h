#ifndef INSTALLER_SETUP_STATE_INSTALLER_STATE_WIN_H_
#define INSTALLER_SETUP_STATE_INSTALLER_STATE_WIN_H_

// The record of what one setup run does and where: the operation, the
// install level and its registry root, the target directory, the updater's
// key of the app, the payload archive in use, the critical-update version and
// the last stage reached, which it publishes to the outside updater with the
// run's outcome.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "installer/setup/state/installer_stage.h"
#include "installer/util/operations/install_status.h"
#include "installer/util/updater/additional_parameters.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

class InitialPreferences;
class InstallationState;

class InstallerState {
 public:
  enum class Operation : int32_t { kNone = 0, kInstall = 1, kUninstall = 2 };
  enum class Level : int32_t { kNone = 0, kUser = 1, kSystem = 2 };

  // Every field zero or empty.
  InstallerState();
  InstallerState(const InstallerState&) = delete;
  InstallerState& operator=(const InstallerState&) = delete;
  ~InstallerState();

  // Fills the record from the switches, the preferences and what is
  // installed; a missing preference counts as false and a missing switch as
  // empty. The install details must be set. Run again once the singleton is
  // held, after `installation_state` was read again, so that the work of the
  // setup that held it before is seen.
  void Initialize(const kit::CommandLineArgs& command_line,
                  const InitialPreferences& preferences,
                  const InstallationState& installation_state);

  // Clears all but the archive's type and path and the stage, which belong
  // to the payload steps already done.
  void Reset();

  bool IsSystemLevel() const { return level_ == Level::kSystem; }

  // The version installed at this level: during an in-use update (the new
  // program waits beside the old one) the one still running; invalid when
  // nothing is installed here.
  kit::VersionNumber GetCurrentVersion(
      const InstallationState& installation_state) const;

  // The critical-update version when installing `new_version` over
  // `current_version` (invalid when none is installed) crosses it; otherwise
  // an invalid version.
  kit::VersionNumber CriticalUpdateVersionFor(
      const kit::VersionNumber& current_version,
      const kit::VersionNumber& new_version) const;

  // "<target>\<version>\Installer", where `version`'s setup lives.
  kit::PathName VersionInstallerDir(const kit::VersionNumber& version) const;

  // Records `stage` and writes its progress ("InstallerProgress") under the
  // state key for the outside updater; a write that fails is ignored.
  void SetStage(InstallerStage stage);

  ArchiveType archive_type() const { return archive_type_; }
  void set_archive_type(ArchiveType type) { archive_type_ = type; }
  const kit::PathName& archive_path() const { return archive_path_; }
  void set_archive_path(const kit::PathName& path) { archive_path_ = path; }
  Operation operation() const { return operation_; }
  const kit::PathName& target_path() const { return target_path_; }
  const std::wstring& state_key() const { return state_key_; }
  const kit::VersionNumber& critical_update_version() const {
    return critical_update_version_;
  }
  InstallerStage stage() const { return stage_; }
  Level level() const { return level_; }
  // HKEY_CURRENT_USER at user level, HKEY_LOCAL_MACHINE at system level.
  HKEY root_key() const { return root_key_; }
  bool is_msi() const { return msi_; }
  bool verbose_logging() const { return verbose_logging_; }

 private:
  ArchiveType archive_type_ = ArchiveType::UNKNOWN_ARCHIVE_TYPE;
  kit::PathName archive_path_;
  Operation operation_ = Operation::kNone;
  kit::PathName target_path_;
  std::wstring state_key_;
  kit::VersionNumber critical_update_version_;
  InstallerStage stage_ = InstallerStage::kNone;
  Level level_ = Level::kNone;
  HKEY root_key_ = nullptr;
  bool msi_ = false;
  bool verbose_logging_ = false;
};

// The outcome of a run as the outside updater reads it, under the app's
// ClientState key of the run's level: writes "InstallerResult",
// "InstallerError", the text of `message_id` in the installer's language as
// "InstallerResultUIString" (none for 0) and `launch_command` as
// "InstallerSuccessLaunchCmdLine" (none when absent or empty), in the 32-bit
// view, creating the key. The status and the exit code never depend on it:
// writing stops at the first value that fails and nothing is undone or
// reported.
void WriteInstallerResult(const InstallerState& installer_state,
                          InstallStatus status, int32_t message_id,
                          const std::optional<std::wstring>& launch_command);

}  // namespace installer

#endif  // INSTALLER_SETUP_STATE_INSTALLER_STATE_WIN_H_
