#include "installer/setup/unpack/setup_exe_patch_win.h"

#include <optional>

#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/unpack/archive_patch_helper_win.h"
#include "installer/setup/unpack/unpack_histogram.h"
#include "installer/util/operations/install_status.h"
#include "installer/util/strings/installer_strings.h"
#include "kit/logging.h"

namespace installer {
namespace {

constexpr char kUpdateSetupExe[] = "update-setup-exe";
constexpr char kNewSetupExe[] = "new-setup-exe";

}  // namespace

bool HandleSetupExePatchSwitch(InstallerState* installer_state,
                               const kit::PathName& setup_path,
                               const kit::CommandLineArgs& command_line,
                               int* exit_code) {
  if (!command_line.HasSwitch(kUpdateSetupExe)) return false;
  installer_state->SetStage(InstallerStage::kUpdatingSetup);
  const kit::PathName archive(command_line.GetSwitchValue(kUpdateSetupExe));
  VLOG(1) << "Opening archive " << archive.value();
  const kit::PathName output(command_line.GetSwitchValue(kNewSetupExe));
  bool patched = false;
  // Without an output there is no working directory either; unpacking into
  // an empty one would write the patch into the current directory.
  if (output.empty()) {
    LOG(ERROR) << "No \"" << kNewSetupExe << "\" to write the patched "
               << "setup program to.";
  } else {
    patched = UncompressAndPatch(output.DirName(), archive, setup_path, output,
                                 kUncompressedArchiveConsumer);
  }
  const InstallStatus status = patched ? kVersionUpdated : kSetupPatchFailed;
  if (!patched) {
    LOG(WARNING) << "setup.exe patching failed.";
    WriteInstallerResult(*installer_state, status,
                         messages::kInstallFailedDownloadAgain, std::nullopt);
  }
  *exit_code = ExitCodeForStatus(status);
  return true;
}

}  // namespace installer
