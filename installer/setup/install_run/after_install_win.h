#ifndef INSTALLER_SETUP_INSTALL_RUN_AFTER_INSTALL_WIN_H_
#define INSTALLER_SETUP_INSTALL_RUN_AFTER_INSTALL_WIN_H_

// What follows every install run, whatever its road: the referral code the
// user came with is kept for the browser, and the entries that older
// installers left behind are removed. Neither changes the run's status.

#include "installer/util/operations/install_status.h"
#include "kit/command_line_args.h"

namespace installer {

class InstallerState;

// When `status` succeeded (its exit code is 0) and "orvane-referral-code"
// has a value, writes that value, as the switch's 8-bit text, as the whole
// of "promoCode" in the user-data directory; a failure is only logged.
void WriteReferralCode(const kit::CommandLineArgs& command_line,
                       InstallStatus status);

// When `status` succeeded: deletes the app command "rename-tresk-exe" under
// the run's root key and, for the stable mode, "Software\Treskon Binaries"
// in the 32-bit view; neither outcome is looked at.
void RemoveLegacyInstallEntries(const InstallerState& installer_state,
                                InstallStatus status);

}  // namespace installer

#endif  // INSTALLER_SETUP_INSTALL_RUN_AFTER_INSTALL_WIN_H_
