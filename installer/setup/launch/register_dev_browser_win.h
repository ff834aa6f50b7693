#ifndef INSTALLER_SETUP_LAUNCH_REGISTER_DEV_BROWSER_WIN_H_
#define INSTALLER_SETUP_LAUNCH_REGISTER_DEV_BROWSER_WIN_H_

// Setup's switch "register-dev-tresk": a developer's build of the browser,
// never installed, gets a Start-menu shortcut and becomes the default browser,
// unless a real install is present.

#include <cstdint>
#include <functional>
#include <string>

#include "kit/command_line_args.h"
#include "kit/path_name.h"

namespace installer {

class InstallationState;

// Tells the user of an error (setup's entry shows a message box with the
// error icon and the default caption).
using ShowErrorMessage = std::function<void(const std::wstring& text)>;

// When `installation_state` has a product at the user or the system level,
// shows why nothing is done through `show_error`, logs the ERROR line that
// names that product's uninstall command and gives status 7. Otherwise the
// browser is the switch's path, or `kBrowserExe` beside `setup_path` when the
// value is empty, made absolute; a missing file gives ERROR "Path not found: "
// and status 7. An existing one gets the current user's Start-menu shortcut,
// pinned to the taskbar, and is made the default browser: status 0.
int32_t RegisterDevBrowser(const kit::CommandLineArgs& command_line,
                           const InstallationState& installation_state,
                           const kit::PathName& setup_path,
                           const ShowErrorMessage& show_error);

}  // namespace installer

#endif  // INSTALLER_SETUP_LAUNCH_REGISTER_DEV_BROWSER_WIN_H_
