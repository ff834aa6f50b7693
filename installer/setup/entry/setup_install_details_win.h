#ifndef INSTALLER_SETUP_ENTRY_SETUP_INSTALL_DETAILS_WIN_H_
#define INSTALLER_SETUP_ENTRY_SETUP_INSTALL_DETAILS_WIN_H_

// Setup's install details: unlike the browser, setup runs from a temporary
// directory, so its mode and level come from its switches and preferences
// rather than from where it lies.

#include <memory>

#include "install_modes/install_details.h"
#include "installer/util/preferences/initial_preferences.h"
#include "kit/command_line_args.h"

namespace installer {

// The mode of the first of "tresk-beta", "tresk-dev" and "tresk-sxs" present
// (else the stable mode), system level from the preference "system_level",
// and the channel decided from the value of "channel" when that switch is
// present; the "channel" text is kept as the override only when it decided
// the channel. The updater's "ap" value and cohort name are read at that
// level.
std::unique_ptr<install_modes::InstallDetails> MakeSetupInstallDetails(
    const kit::CommandLineArgs& command_line,
    const InitialPreferences& preferences);

// Makes MakeSetupInstallDetails's record the process-wide one, replacing any
// earlier one.
void InitializeInstallDetails(const kit::CommandLineArgs& command_line,
                              const InitialPreferences& preferences);

}  // namespace installer

#endif  // INSTALLER_SETUP_ENTRY_SETUP_INSTALL_DETAILS_WIN_H_
