#ifndef INSTALLER_SETUP_ENTRY_EULA_SWITCH_WIN_H_
#define INSTALLER_SETUP_ENTRY_EULA_SWITCH_WIN_H_

// The "show-eula" switch: the EULA page shown in a modal HTML dialog, and the
// user's consent recorded for the updater and the browser.

#include <string_view>

namespace installer {

// Shows the program's EULA page with `dialog_argument` handed to it. 25 when
// there is no page, the dialog failed or the user rejected it; 26 when the
// user accepted, 27 when with the opt-in. On acceptance the consent goes to
// the updater ("eulaaccepted" 1), and only when that was written is the empty
// sentinel file "EULA Accepted" made in the user-data directory.
int ShowEulaDialog(std::wstring_view dialog_argument);

}  // namespace installer

#endif  // INSTALLER_SETUP_ENTRY_EULA_SWITCH_WIN_H_
