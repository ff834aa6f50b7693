#include "installer/util/shell/default_apps_settings_win.h"

#include <string>

#include "installer/util/shell/default_apps_settings.h"
#include "installer/util/shell/settings_opener.h"
#include "kit/win/windows_version.h"

namespace installer {

bool OpenDefaultAppsSettingsForApp(std::wstring_view registered_app_name,
                                   bool per_user) {
  return GetSettingsOpener().OpenUri(
      DefaultAppsSettingsUri(registered_app_name, per_user));
}

bool OpenDefaultAppsPageForProtocol(std::wstring_view protocol) {
  SettingsOpener& opener = GetSettingsOpener();
  const bool opened = opener.ActivateApplication(kSettingsAppUserModelId,
                                                 kDefaultAppsPageArguments);
  // Windows 11's page has no entry per protocol to aim at.
  if (kit::GetWindowsVersion() >= kit::WindowsVersion::kWin11) return opened;
  return opener.ActivateApplication(kSettingsAppUserModelId,
                                    DefaultAppsPageArgumentsFor(protocol));
}

}  // namespace installer
