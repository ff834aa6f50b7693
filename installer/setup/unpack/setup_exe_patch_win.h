#ifndef INSTALLER_SETUP_UNPACK_SETUP_EXE_PATCH_WIN_H_
#define INSTALLER_SETUP_UNPACK_SETUP_EXE_PATCH_WIN_H_

// The bootstrap installer's way to bring an installed setup program up to
// date: a patch archive applied to the running program's own file.

#include "kit/command_line_args.h"
#include "kit/path_name.h"

namespace installer {

class InstallerState;

// False, doing nothing, when "update-setup-exe" is absent. Otherwise unpacks
// the patch archive it names next to the "new-setup-exe" path and builds that
// file from `setup_path` and the patch; returns true with `exit_code` 0, or 8
// after writing status 8 and its message as the installer result.
bool HandleSetupExePatchSwitch(InstallerState* installer_state,
                               const kit::PathName& setup_path,
                               const kit::CommandLineArgs& command_line,
                               int* exit_code);

}  // namespace installer

#endif  // INSTALLER_SETUP_UNPACK_SETUP_EXE_PATCH_WIN_H_
