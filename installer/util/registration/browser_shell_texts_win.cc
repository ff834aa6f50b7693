#include "installer/util/registration/browser_shell_texts_win.h"

#include "install_modes/install_util.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/strings/localized_strings_win.h"

namespace installer {

bool LoadBrowserShellTexts(BrowserShellTexts* texts) {
  if (!GetBrowserAppUserModelId(!install_modes::IsSystemInstall(),
                                &texts->app_user_model_id)) {
    return false;
  }
  texts->product_name = GetLocalizedProductName();
  texts->shortcut_tooltip = GetLocalizedShortcutTooltip();
  texts->publisher_name = GetLocalizedPublisherName();
  texts->app_description = GetLocalizedAppDescription();
  return true;
}

}  // namespace installer
