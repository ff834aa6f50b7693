#include "installer/util/operations/active_setup_command_win.h"

#include <windows.h>

#include <string>

#include "installer/util/product_paths/product_registry_paths.h"
#include "kit/command_line_args.h"
#include "kit/logging.h"
#include "kit/win/launch_process.h"
#include "kit/win/registry_key.h"

namespace installer {

void TriggerActiveSetupCommand() {
  const std::wstring key_path = GetActiveSetupPath();
  kit::RegistryKey key;
  std::wstring stub_path;
  LONG result = key.Open(HKEY_LOCAL_MACHINE, key_path, KEY_QUERY_VALUE);
  if (result == ERROR_SUCCESS) result = key.ReadValue(L"StubPath", &stub_path);
  if (result != ERROR_SUCCESS) {
    LOG(ERROR) << key_path << ", " << result;
    return;
  }
  kit::CommandLineArgs command_line =
      kit::CommandLineArgs::FromString(stub_path);
  command_line.AppendSwitch("force-configure-user-settings");
  if (!kit::LaunchProcess(command_line).is_valid()) {
    PLOG(ERROR) << command_line.ToString();
  }
}

}  // namespace installer
