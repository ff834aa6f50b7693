#include "installer/util/shortcuts/shortcut_creation_win.h"

#include <windows.h>
// shlobj.h needs the types of windows.h.
#include <shlobj.h>

#include <cwctype>
#include <string>
#include <string_view>

#include "install_modes/install_util.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shortcuts/shortcut_paths_win.h"
#include "installer/util/shortcuts/taskbar_pins_win.h"
#include "installer/util/strings/localized_strings_win.h"
#include "kit/logging.h"
#include "kit/win/file_util.h"
#include "kit/win/shortcut_link.h"

namespace installer {
namespace {

// What one request comes to: the file, whether it is written and how, and
// the fields the kit writes.
struct PreparedShortcut {
  kit::PathName path;
  bool write = true;
  kit::ShortcutLinkMode mode = kit::ShortcutLinkMode::kCreateAlways;
  kit::ShortcutLinkProperties link;
};

bool EndsWithLnkIgnoringCase(std::wstring_view name) {
  constexpr std::wstring_view kExtension = L".lnk";
  if (name.size() < kExtension.size()) return false;
  const std::wstring_view end = name.substr(name.size() - kExtension.size());
  for (size_t i = 0; i < kExtension.size(); ++i) {
    if (std::towlower(end[i]) != kExtension[i]) return false;
  }
  return true;
}

kit::ShortcutLinkMode LinkModeFor(ShortcutOperation operation) {
  switch (operation) {
    case SHORTCUT_CREATE_ALWAYS:
    case SHORTCUT_CREATE_UNLESS_SYSTEM_LEVEL_EXISTS:
      return kit::ShortcutLinkMode::kCreateAlways;
    case SHORTCUT_REPLACE_EXISTING:
      return kit::ShortcutLinkMode::kReplaceExisting;
    case SHORTCUT_UPDATE_EXISTING:
      return kit::ShortcutLinkMode::kUpdateExisting;
  }
  LOG(FATAL) << "Unknown shortcut operation " << static_cast<int>(operation);
  return kit::ShortcutLinkMode::kCreateAlways;
}

kit::ShortcutLinkProperties LinkPropertiesFor(
    const ShortcutProperties& properties) {
  using Options = ShortcutProperties::Options;
  const uint32_t options = properties.options;
  kit::ShortcutLinkProperties link;
  if (options & Options::TARGET) {
    link.set_target(properties.target);
    link.set_working_dir(properties.target.DirName());
  }
  if (options & Options::ARGUMENTS) {
    link.set_arguments(properties.arguments);
  } else if (options & Options::MERGED_ARGUMENTS) {
    link.set_merged_arguments(properties.arguments);
  }
  if (options & Options::DESCRIPTION)
    link.set_description(properties.description);
  if (options & Options::ICON)
    link.set_icon(properties.icon, properties.icon_index);
  if (options & Options::APP_ID) link.set_app_id(properties.app_id);
  if (options & Options::TOAST_ACTIVATOR_CLSID)
    link.set_toast_activator_clsid(properties.toast_activator_clsid);
  return link;
}

bool PrepareShortcutLink(ShortcutLocation location,
                         const ShortcutProperties& properties,
                         ShortcutOperation operation,
                         PreparedShortcut* prepared) {
  if (location < DESKTOP || location > START_MENU_APPS_FOLDER) return false;
  // Quick Launch has no all-users folder.
  kit::PathName all_users_folder;
  if (location != QUICK_LAUNCH &&
      !GetShortcutPath(location, ALL_USERS, &all_users_folder)) {
    return false;
  }
  std::wstring name = properties.options & ShortcutProperties::SHORTCUT_NAME
                          ? properties.shortcut_name
                          : GetLocalizedProductName();
  if (!EndsWithLnkIgnoringCase(name)) name += L".lnk";
  const kit::PathName all_users_path = all_users_folder.empty()
                                           ? kit::PathName()
                                           : all_users_folder.Append(name);

  if (properties.level == ALL_USERS) {
    // An empty folder would make the name a path relative to wherever the
    // process happens to run.
    if (all_users_path.empty()) return false;
    prepared->path = all_users_path;
  } else if (operation == SHORTCUT_CREATE_UNLESS_SYSTEM_LEVEL_EXISTS &&
             !all_users_path.empty() && kit::PathExists(all_users_path)) {
    prepared->path = all_users_path;
    prepared->write = false;
    return true;
  } else {
    kit::PathName user_folder;
    if (!GetShortcutPath(location, PER_USER, &user_folder)) return false;
    prepared->path = user_folder.Append(name);
  }
  prepared->mode = LinkModeFor(operation);
  prepared->link = LinkPropertiesFor(properties);
  return true;
}

}  // namespace

void AddDefaultShortcutProperties(const kit::PathName& browser_exe,
                                  ShortcutProperties* properties) {
  using Options = ShortcutProperties::Options;
  uint32_t& options = properties->options;
  if (!(options & Options::TARGET)) {
    properties->target = browser_exe;
    options |= Options::TARGET;
  }
  if (!(options & Options::ICON)) {
    properties->icon = browser_exe;
    properties->icon_index = install_modes::GetAppIconResourceIndex();
    options |= Options::ICON;
  }
  if (!(options & Options::APP_ID) &&
      GetBrowserAppUserModelId(!install_modes::IsSystemInstall(),
                               &properties->app_id)) {
    options |= Options::APP_ID;
  }
  if (!(options & Options::DESCRIPTION)) {
    properties->description = GetLocalizedShortcutTooltip();
    options |= Options::DESCRIPTION;
  }
}

bool CreateOrUpdateShortcut(ShortcutLocation location,
                            const ShortcutProperties& properties,
                            ShortcutOperation operation, bool* pinned) {
  PreparedShortcut prepared;
  if (!PrepareShortcutLink(location, properties, operation, &prepared))
    return false;
  if (prepared.write && !kit::CreateOrUpdateShortcutLink(
                            prepared.path, prepared.link, prepared.mode)) {
    return false;
  }
  if (prepared.mode != kit::ShortcutLinkMode::kCreateAlways ||
      !properties.pin_to_taskbar || !CanPinToTaskbar()) {
    return true;
  }
  const bool did_pin = PinShortcutToTaskbar(prepared.path);
  if (!did_pin)
    LOG(ERROR) << "Failed to pin to taskbar " << prepared.path.value();
  if (pinned) *pinned = did_pin;
  if (did_pin)
    ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  return true;
}

}  // namespace installer
