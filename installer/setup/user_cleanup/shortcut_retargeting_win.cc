#include "installer/setup/user_cleanup/shortcut_retargeting_win.h"

#include <cstdint>

#include "installer/setup/state/installer_state_win.h"
#include "installer/util/shortcuts/shortcut_properties_win.h"
#include "installer/util/shortcuts/shortcut_walks_win.h"
#include "kit/logging.h"
#include "kit/path_name.h"

namespace installer {

void RetargetUserShortcuts(const InstallerState& installer_state,
                           const kit::PathName& old_target,
                           const kit::PathName& new_target) {
  CHECK(!installer_state.IsSystemLevel());
  VLOG(1) << "Retargeting shortcuts.";
  for (int32_t location = DESKTOP; location <= STARTUP; ++location) {
    if (!RetargetShortcuts(static_cast<ShortcutLocation>(location), PER_USER,
                           old_target, new_target)) {
      LOG(WARNING) << "Failed to retarget shortcuts in ShortcutLocation: "
                   << location;
    }
  }
}

}  // namespace installer
