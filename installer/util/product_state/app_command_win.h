#ifndef INSTALLER_UTIL_PRODUCT_STATE_APP_COMMAND_WIN_H_
#define INSTALLER_UTIL_PRODUCT_STATE_APP_COMMAND_WIN_H_

// One command line the product registers for the outside updater to run on
// its behalf, with the flags that say how the updater may run it: read from
// its registry key, or written and removed through work items.

#include <windows.h>

#include <string>
#include <string_view>

#include "installer/util/work_items/work_item_list_win.h"
#include "kit/win/registry_key.h"

namespace installer {

// The command's key below the running mode's Clients key:
// <Clients>\Commands\<command_id>. Used in the 32-bit registry view.
std::wstring GetAppCommandKeyPath(std::wstring_view command_id);

class AppCommand {
 public:
  AppCommand();
  AppCommand(std::wstring_view command_id, std::wstring_view command_line);

  // Reads "CommandLine" and the flags from `key`, the command's open key.
  // False, with nothing changed, when the key is not open or holds no
  // readable command line. A flag whose value is missing, unreadable or not
  // a DWORD reads clear; any non-zero DWORD reads set.
  bool Initialize(const kit::RegistryKey& key);

  // Appends the items that write this command under `root_key`: its key,
  // "CommandLine", then each flag, a set flag as the DWORD 1 and a clear
  // flag by deleting its value, so re-registering with fewer flags leaves
  // none stale.
  void AddCreateAppCommandWorkItems(HKEY root_key, WorkItemList* list) const;
  // Appends the item that deletes this command's key (restored on
  // rollback).
  void AddDeleteAppCommandWorkItems(HKEY root_key, WorkItemList* list) const;

  const std::wstring& command_id() const { return command_id_; }
  void set_command_id(std::wstring_view id) { command_id_ = id; }
  const std::wstring& command_line() const { return command_line_; }
  void set_command_line(std::wstring_view line) { command_line_ = line; }
  bool sends_pings() const { return sends_pings_; }
  void set_sends_pings(bool value) { sends_pings_ = value; }
  bool web_accessible() const { return web_accessible_; }
  void set_web_accessible(bool value) { web_accessible_ = value; }
  bool auto_run_on_os_upgrade() const { return auto_run_on_os_upgrade_; }
  void set_auto_run_on_os_upgrade(bool value) {
    auto_run_on_os_upgrade_ = value;
  }
  bool run_as_user() const { return run_as_user_; }
  void set_run_as_user(bool value) { run_as_user_ = value; }

 private:
  struct Flag {
    bool AppCommand::*field;
    const wchar_t* value_name;
  };
  // The flags with their value names, in the order they are written and
  // read.
  static const Flag kFlags[4];

  std::wstring command_id_;
  std::wstring command_line_;
  bool sends_pings_ = false;
  bool web_accessible_ = false;
  bool auto_run_on_os_upgrade_ = false;
  bool run_as_user_ = false;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_PRODUCT_STATE_APP_COMMAND_WIN_H_
