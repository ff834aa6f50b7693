#include "installer/util/product_state/app_commands_win.h"

#include <utility>
#include <vector>

#include "kit/logging.h"

namespace installer {

AppCommands::AppCommands() = default;
AppCommands::~AppCommands() = default;
AppCommands::AppCommands(const AppCommands&) = default;
AppCommands& AppCommands::operator=(const AppCommands&) = default;

bool AppCommands::Initialize(const kit::RegistryKey& key, REGSAM wow64_access) {
  if (!key.Valid()) {
    LOG(ERROR) << "Cannot initialize AppCommands from an invalid key.";
    return false;
  }
  if (wow64_access != 0 && wow64_access != KEY_WOW64_32KEY &&
      wow64_access != KEY_WOW64_64KEY) {
    LOG(ERROR) << "Invalid wow64access supplied to AppCommands.";
    return false;
  }
  commands_.clear();
  // The key keeps the view it was opened in; `wow64_access` names that view.
  std::vector<std::wstring> names;
  key.GetSubkeyNames(&names);
  for (const std::wstring& name : names) {
    // A key opened relative to an open key is already in that key's view.
    kit::RegistryKey command_key;
    const LONG result = command_key.Open(key.Handle(), name, KEY_QUERY_VALUE);
    if (result != ERROR_SUCCESS) {
      LOG(ERROR) << "Failed to open key \"" << name
                 << "\" with last-error code " << result;
      continue;
    }
    AppCommand command;
    if (command.Initialize(command_key)) {
      // The id travels with the command, so removing one read back deletes
      // its own key and never the whole "Commands" key.
      command.set_command_id(name);
      commands_[name] = std::move(command);
    } else {
      VLOG(1) << "Skipping over key \"" << name
              << "\" as it does not appear to hold a product command.";
    }
  }
  return true;
}

void AppCommands::Clear() { commands_.clear(); }

}  // namespace installer
