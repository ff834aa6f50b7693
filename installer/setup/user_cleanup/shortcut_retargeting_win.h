#ifndef INSTALLER_SETUP_USER_CLEANUP_SHORTCUT_RETARGETING_WIN_H_
#define INSTALLER_SETUP_USER_CLEANUP_SHORTCUT_RETARGETING_WIN_H_

// Pointing a user's shortcuts at another program, for a user-level install
// that removes itself in favour of the system-level one.

#include "kit/path_name.h"

namespace installer {

class InstallerState;

// Retargets the current user's shortcuts that start `old_target` to
// `new_target` at every shortcut location, in order; a location that fails is
// a warning and the others are still tried. Only for a user-level
// `installer_state`: the shortcuts of a system-level install are not one
// user's, so such a call ends the process.
void RetargetUserShortcuts(const InstallerState& installer_state,
                           const kit::PathName& old_target,
                           const kit::PathName& new_target);

}  // namespace installer

#endif  // INSTALLER_SETUP_USER_CLEANUP_SHORTCUT_RETARGETING_WIN_H_
