#ifndef INSTALLER_SETUP_ENTRY_EULA_SWITCH_WIN_H_
#define INSTALLER_SETUP_ENTRY_EULA_SWITCH_WIN_H_

// The "show-eula" switch: the EULA page shown in a modal HTML dialog, and the
// user's consent recorded for the updater and the browser.

#include <string_view>

#include "installer/util/operations/install_status.h"

namespace installer {

// Shows the program's EULA page with `dialog_argument` handed to it.
// kEulaRejected when there is no page, the dialog failed or the user rejected
// it; kEulaAcceptedNoOptIn or kEulaAcceptedOptIn as the user accepted. On
// acceptance the consent goes to the updater ("eulaaccepted" 1), and only when
// that was written is the empty sentinel file "EULA Accepted" made in the
// user-data directory.
InstallStatus ShowEulaDialog(std::wstring_view dialog_argument);

}  // namespace installer

#endif  // INSTALLER_SETUP_ENTRY_EULA_SWITCH_WIN_H_
