#include "installer/util/shell/default_apps_settings.h"

#include <string>

#include "installer/util/shell/settings_opener.h"

namespace installer {

bool OpenDefaultAppsSettingsForApp(std::wstring_view registered_app_name,
                                   bool per_user) {
  return GetSettingsOpener().OpenUri(
      DefaultAppsSettingsUri(registered_app_name, per_user));
}

}  // namespace installer
