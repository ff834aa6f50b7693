#ifndef INSTALLER_UTIL_SHELL_DEFAULT_APPS_SETTINGS_WIN_H_
#define INSTALLER_UTIL_SHELL_DEFAULT_APPS_SETTINGS_WIN_H_

// Opening the system's default-apps settings through the settings opener,
// aimed by the texts of default_apps_settings.h.

#include <string_view>

namespace installer {

// Opens the default-apps settings of the registered application
// `registered_app_name`, installed for the user or for the machine.
bool OpenDefaultAppsSettingsForApp(std::wstring_view registered_app_name,
                                   bool per_user);

// Opens the settings' default-apps page; before Windows 11, whose page has no
// such entries, a second activation aims it at `protocol`'s entry. The
// result is that of the last activation.
bool OpenDefaultAppsPageForProtocol(std::wstring_view protocol);

}  // namespace installer

#endif  // INSTALLER_UTIL_SHELL_DEFAULT_APPS_SETTINGS_WIN_H_
