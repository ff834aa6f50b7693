#ifndef INSTALLER_UTIL_SHELL_DEFAULT_APPS_SETTINGS_H_
#define INSTALLER_UTIL_SHELL_DEFAULT_APPS_SETTINGS_H_

// Leading the user to the system's default-apps settings, where Windows lets
// only the user choose the default browser: the texts that aim the settings
// at this browser or at a protocol, and opening them.

#include <string>
#include <string_view>

namespace installer {

// The Settings app.
inline constexpr wchar_t kSettingsAppUserModelId[] =
    L"windows.immersivecontrolpanel_cw5n1h2txyewy!microsoft.windows."
    L"immersivecontrolpanel";
inline constexpr wchar_t kDefaultAppsPageArguments[] =
    L"page=SettingsPageAppsDefaults";

// "ms-settings:defaultapps?registeredAppUser=" (or "registeredAppMachine=")
// and `registered_app_name` in UTF-8 with every byte but ASCII letters,
// digits and ! ' ( ) * - . _ ~ written as "%" and two upper-case hex digits.
std::wstring DefaultAppsSettingsUri(std::wstring_view registered_app_name,
                                    bool per_user);

// The default-apps page's arguments aimed at the entry that sets the handler
// of `protocol`: the web browser's for "http", the e-mail client's for
// "mailto", the list by protocol for any other.
std::wstring DefaultAppsPageArgumentsFor(std::wstring_view protocol);

}  // namespace installer

#endif  // INSTALLER_UTIL_SHELL_DEFAULT_APPS_SETTINGS_H_
