#ifndef INSTALLER_SETUP_UPDATE_ITEMS_SYSTEM_TRACING_WIN_H_
#define INSTALLER_SETUP_UPDATE_ITEMS_SYSTEM_TRACING_WIN_H_

// The switches "enable-system-tracing" and "disable-system-tracing": the
// tracing service of an installed system-level version turned on or off by
// hand.

#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/update_items/tracing_service_items_win.h"
#include "installer/util/operations/install_status.h"
#include "kit/command_line_args.h"
#include "kit/version_number.h"

namespace installer {

// kInstallRepaired (1, go on) when the switch may act: "developer" is on
// `command_line`, or the install is system-level with a valid
// `current_version`; kInstallFailed (7) otherwise; kInsufficientRights (14)
// when it may act but the user is no administrator.
InstallStatus CheckSystemTracingPreconditions(
    const kit::CommandLineArgs& command_line,
    const InstallerState& installer_state,
    const kit::VersionNumber& current_version);

// Installs the tracing service of `current_version` (with "developer": the
// one beside the running `setup_path`). 1 on success; 7 (rolled back) or the
// precondition's status otherwise.
InstallStatus EnableSystemTracing(const kit::CommandLineArgs& command_line,
                                  const kit::PathName& setup_path,
                                  const InstallerState& installer_state,
                                  const kit::VersionNumber& current_version);

// Removes the tracing service: 1 when it went, 7 when it could not be found or
// removed, or the precondition's status.
InstallStatus DisableSystemTracing(const kit::CommandLineArgs& command_line,
                                   const InstallerState& installer_state,
                                   const kit::VersionNumber& current_version);

}  // namespace installer

#endif  // INSTALLER_SETUP_UPDATE_ITEMS_SYSTEM_TRACING_WIN_H_
