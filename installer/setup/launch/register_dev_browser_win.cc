#include "installer/setup/launch/register_dev_browser_win.h"

#include "installer/util/operations/install_status.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_state/installation_state_win.h"
#include "installer/util/product_state/product_state_win.h"
#include "installer/util/shell/default_browser_win.h"
#include "installer/util/shortcuts/shortcut_creation_win.h"
#include "installer/util/shortcuts/shortcut_properties_win.h"
#include "installer/util/strings/localized_strings_win.h"
#include "kit/logging.h"
#include "kit/win/file_util.h"

namespace installer {

int32_t RegisterDevBrowser(const kit::CommandLineArgs& command_line,
                           const InstallationState& installation_state,
                           const kit::PathName& setup_path,
                           const ShowErrorMessage& show_error) {
  for (const bool system_level : {false, true}) {
    const ProductState* product =
        installation_state.GetProductState(system_level);
    if (product == nullptr) continue;
    const std::wstring name = GetLocalizedProductName();
    show_error(L"You already have a full-installation (non-dev) of " + name +
               L", please uninstall it first using Add/Remove Programs in the "
               L"control panel.");
    LOG(ERROR) << "Aborting operation: another installation of " << name
               << " was found, as a last resort (if the product is not "
                  "present in Add/Remove Programs), try executing: "
               << product->uninstall_command().ToString();
    return kInstallFailed;
  }

  kit::PathName browser(command_line.GetSwitchValue("register-dev-tresk"));
  if (browser.empty()) browser = setup_path.DirName().Append(kBrowserExe);
  if (!browser.IsAbsolute()) browser = kit::MakeAbsoluteFilePath(browser);
  if (!kit::PathExists(browser)) {
    LOG(ERROR) << "Path not found: " << browser.value();
    return kInstallFailed;
  }

  ShortcutProperties shortcut(PER_USER);
  AddDefaultShortcutProperties(browser, &shortcut);
  shortcut.pin_to_taskbar = true;
  CreateOrUpdateShortcut(START_MENU_ROOT, shortcut, SHORTCUT_CREATE_ALWAYS);
  MakeDefaultBrowser(browser);
  return kFirstInstallDone;
}

}  // namespace installer
