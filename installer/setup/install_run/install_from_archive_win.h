#ifndef INSTALLER_SETUP_INSTALL_RUN_INSTALL_FROM_ARCHIVE_WIN_H_
#define INSTALLER_SETUP_INSTALL_RUN_INSTALL_FROM_ARCHIVE_WIN_H_

// The road of every install, repair and update: the payload unpacked and its
// version checked against what is installed, the new version installed, the
// outcome written for the updater and the browser's first start.

#include "installer/util/operations/install_status.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"

namespace installer {

class InitialPreferences;
class InstallationState;
class InstallerState;

// Unpacks the payload into "Temp" beside the target directory (removed
// again, at the next restart what cannot go now), refuses a payload without
// a version (kInvalidArchive) and a version lower than the installed one
// unless "allow_downgrade" (kHigherVersionPresent), installs it and writes
// the installer result with the browser's launch command, except for an
// in-use update or with "do_not_register_for_update_launch". A first
// install starts the browser unless it is system-level or
// "do_not_launch_tresk"; an update removes the browser's old ".crx"
// association. A run whose status counts as success for the updater then
// asks the Store for the Windows App Runtime.
InstallStatus InstallFromArchive(const InstallationState& installation_state,
                                 const kit::PathName& setup_path,
                                 const kit::CommandLineArgs& command_line,
                                 const InitialPreferences& preferences,
                                 InstallerState* installer_state);

}  // namespace installer

#endif  // INSTALLER_SETUP_INSTALL_RUN_INSTALL_FROM_ARCHIVE_WIN_H_
