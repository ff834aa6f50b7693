#ifndef INSTALLER_UTIL_PRODUCT_STATE_APP_COMMANDS_WIN_H_
#define INSTALLER_UTIL_PRODUCT_STATE_APP_COMMANDS_WIN_H_

// The app commands registered under a "Commands" key, read back into one
// collection keyed by command id.

#include <windows.h>

#include <map>
#include <string>

#include "installer/util/product_state/app_command_win.h"
#include "kit/win/registry_key.h"

namespace installer {

class AppCommands {
 public:
  using CommandMap = std::map<std::wstring, AppCommand>;

  AppCommands();
  ~AppCommands();
  AppCommands(const AppCommands&);
  AppCommands& operator=(const AppCommands&);

  // Replaces the collection with the commands below `key`, the open
  // "Commands" key; `wow64_access` is 0, KEY_WOW64_32KEY or KEY_WOW64_64KEY.
  // A sub-key that does not open or holds no command line is skipped, not a
  // failure. False when the key is not open or the view is not one of those.
  bool Initialize(const kit::RegistryKey& key, REGSAM wow64_access);
  void Clear();

  const CommandMap& commands() const { return commands_; }

 private:
  CommandMap commands_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_PRODUCT_STATE_APP_COMMANDS_WIN_H_
