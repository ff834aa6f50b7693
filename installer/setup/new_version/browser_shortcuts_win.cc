#include "installer/setup/new_version/browser_shortcuts_win.h"

#include <string>
#include <string_view>

#include "install_modes/install_util.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/shortcuts/shortcut_creation_win.h"
#include "installer/util/shortcuts/taskbar_pins_win.h"
#include "installer/util/strings/localized_strings_win.h"
#include "kit/command_line_args.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"

namespace installer {
namespace {

bool Preference(const InitialPreferences& preferences, std::string_view name) {
  bool value = false;
  return preferences.GetBool(name, &value) && value;
}

// Arguments that tell the browser which shortcut started it.
std::wstring SourceLocationArguments(std::string_view location) {
  kit::CommandLineArgs arguments;
  arguments.AppendSwitchASCII("source-shortcut-location", location);
  return arguments.ArgumentsToString();
}

bool IsAllZero(const GUID& guid) {
  static constexpr GUID kZero = {};
  return guid == kZero;
}

const char* LocationText(ShortcutLocation location) {
  switch (location) {
    case DESKTOP:
      return "Desktop ";
    case QUICK_LAUNCH:
      return "Quick Launch ";
    default:
      return "Start menu ";
  }
}

}  // namespace

void LogShortcutOperation(ShortcutLocation location,
                          const ShortcutProperties& properties,
                          ShortcutOperation operation, bool failed) {
  // Only the shortcut child's operations 0 and 1 make new shortcuts; every
  // later one changes shortcuts that exist.
  const bool overwriting = operation >= SHORTCUT_REPLACE_EXISTING;
  std::string text = failed ? "Failed: " : "";
  text += overwriting ? "Overwriting " : "Creating ";
  if (failed && overwriting) text += "(maybe the shortcut doesn't exist?) ";
  text += properties.level == ALL_USERS ? "all-users " : "per-user ";
  text += LocationText(location);
  const std::wstring name =
      (properties.options & ShortcutProperties::SHORTCUT_NAME)
          ? properties.shortcut_name
          : GetLocalizedProductName();
  text += "\"" + kit::WideToUTF8(name) + "\"";
  text += " shortcut to " + kit::WideToUTF8(properties.target.value());
  if (properties.options & ShortcutProperties::ARGUMENTS)
    text += " " + kit::WideToUTF8(properties.arguments);
  if (properties.pin_to_taskbar && CanPinToTaskbar())
    text += " and pinning to the taskbar";
  text += ".";
  if (failed) {
    LOG(WARNING) << text;
  } else {
    VLOG(1) << text;
  }
}

void CreateBrowserShortcuts(const kit::PathName& browser_exe,
                            const InitialPreferences& preferences,
                            ShortcutInstallLevel level,
                            ShortcutOperation operation) {
  if (Preference(preferences, "do_not_create_any_shortcuts")) return;
  const bool no_desktop =
      Preference(preferences, "do_not_create_desktop_shortcut");
  const bool no_quick_launch =
      Preference(preferences, "do_not_create_quick_launch_shortcut");
  // Pins belong to one user; an all-users run has none to make.
  const bool no_taskbar =
      level == ShortcutInstallLevel::kAllUsers ||
      Preference(preferences, "do_not_create_taskbar_shortcut");

  ShortcutProperties base(level == ShortcutInstallLevel::kAllUsers ? ALL_USERS
                                                                   : PER_USER);
  AddDefaultShortcutProperties(browser_exe, &base);
  const bool replace = operation >= SHORTCUT_REPLACE_EXISTING;

  auto create = [&](ShortcutLocation location,
                    const ShortcutProperties& properties, bool* pinned) {
    LogShortcutOperation(location, properties, operation, false);
    if (!CreateOrUpdateShortcut(location, properties, operation, pinned))
      LogShortcutOperation(location, properties, operation, true);
  };

  if (replace || !no_desktop) {
    ShortcutProperties desktop = base;
    desktop.arguments = SourceLocationArguments("desktop");
    desktop.options |= ShortcutProperties::ARGUMENTS;
    create(DESKTOP, desktop, nullptr);
  }
  if (replace || !no_quick_launch) {
    ShortcutProperties quick_launch = base;
    quick_launch.level = PER_USER;
    create(QUICK_LAUNCH, quick_launch, nullptr);
  }

  ShortcutProperties start_menu = base;
  start_menu.arguments = SourceLocationArguments("start-menu");
  start_menu.options |= ShortcutProperties::ARGUMENTS;
  if (!replace) start_menu.pin_to_taskbar = !no_taskbar;
  const GUID& toast = install_modes::GetToastActivatorClsid();
  if (!IsAllZero(toast)) {
    start_menu.toast_activator_clsid = toast;
    start_menu.options |= ShortcutProperties::TOAST_ACTIVATOR_CLSID;
  }
  bool pinned = false;
  create(START_MENU_ROOT, start_menu, &pinned);

  if (CanPinToTaskbar())
    SetInstallerPinnedValue(pinned && start_menu.pin_to_taskbar);
}

void CreateShortcutsForLevel(const InstallerState& installer_state,
                             const InitialPreferences& preferences,
                             ShortcutInstallLevel level,
                             ShortcutOperation operation) {
  CreateBrowserShortcuts(installer_state.target_path().Append(kBrowserExe),
                         preferences, level, operation);
}

}  // namespace installer
