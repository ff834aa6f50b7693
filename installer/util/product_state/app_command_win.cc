#include "installer/util/product_state/app_command_win.h"

#include <utility>

#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/work_items/create_reg_key_work_item_win.h"
#include "installer/util/work_items/set_reg_value_work_item_win.h"
#include "kit/logging.h"

namespace installer {
namespace {

constexpr wchar_t kCommandLineValue[] = L"CommandLine";

}  // namespace

const AppCommand::Flag AppCommand::kFlags[4] = {
    {&AppCommand::sends_pings_, L"SendsPings"},
    {&AppCommand::web_accessible_, L"WebAccessible"},
    {&AppCommand::auto_run_on_os_upgrade_, L"AutoRunOnOSUpgrade"},
    {&AppCommand::run_as_user_, L"RunAsUser"},
};

std::wstring GetAppCommandKeyPath(std::wstring_view command_id) {
  std::wstring path = GetClientsKeyPath();
  path += L"\\Commands\\";
  path += command_id;
  return path;
}

AppCommand::AppCommand() = default;

AppCommand::AppCommand(std::wstring_view command_id,
                       std::wstring_view command_line)
    : command_id_(command_id), command_line_(command_line) {}

bool AppCommand::Initialize(const kit::RegistryKey& key) {
  if (!key.Valid()) {
    LOG(ERROR) << "Cannot initialize an AppCommand from an invalid key.";
    return false;
  }
  std::wstring command_line;
  const LONG result = key.ReadValue(kCommandLineValue, &command_line);
  if (result != ERROR_SUCCESS) {
    LOG(WARNING) << "Error reading " << kCommandLineValue
                 << " value from registry: " << result;
    return false;
  }
  command_line_ = std::move(command_line);
  for (const Flag& flag : kFlags) {
    DWORD value = 0;
    key.ReadDwordValue(flag.value_name, &value);
    this->*flag.field = value != 0;
  }
  return true;
}

void AppCommand::AddCreateAppCommandWorkItems(HKEY root_key,
                                              WorkItemList* list) const {
  const std::wstring key_path = GetAppCommandKeyPath(command_id_);
  list->AddCreateRegKeyWorkItem(root_key, key_path, KEY_WOW64_32KEY)
      ->set_log_message("creating AppCommand registry key");
  list->AddSetRegStringValueWorkItem(root_key, key_path, KEY_WOW64_32KEY,
                                     kCommandLineValue, command_line_, true)
      ->set_log_message("setting AppCommand CommandLine registry value");
  for (const Flag& flag : kFlags) {
    if (this->*flag.field) {
      list->AddSetRegDwordValueWorkItem(root_key, key_path, KEY_WOW64_32KEY,
                                        flag.value_name, 1, true);
    } else {
      list->AddDeleteRegValueWorkItem(root_key, key_path, KEY_WOW64_32KEY,
                                      flag.value_name);
    }
  }
}

void AppCommand::AddDeleteAppCommandWorkItems(HKEY root_key,
                                              WorkItemList* list) const {
  list->AddDeleteRegKeyWorkItem(root_key, GetAppCommandKeyPath(command_id_),
                                KEY_WOW64_32KEY);
}

}  // namespace installer
