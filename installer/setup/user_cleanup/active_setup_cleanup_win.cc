#include "installer/setup/user_cleanup/active_setup_cleanup_win.h"

#include <windows.h>

#include <string>
#include <vector>

#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/user_cleanup/user_hives_win.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/work_items/registry_util_win.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/registry_key.h"

namespace installer {
namespace {

// Where the 32-bit view keeps its own copy: right after "Software\".
constexpr size_t kWow6432NodeOffset = 9;

}  // namespace

void UninstallActiveSetupEntries(const InstallerState& installer_state) {
  VLOG(1) << "Uninstalling registry entries for Active Setup.";
  if (!installer_state.IsSystemLevel()) {
    VLOG(1) << "No Active Setup processing to do for user-level install.";
    return;
  }

  const std::wstring active_setup_path = GetActiveSetupPath();
  DeleteRegistryKey(HKEY_LOCAL_MACHINE, active_setup_path, 0);

  std::wstring wow_path = active_setup_path;
  wow_path.insert(kWow6432NodeOffset, L"Wow6432Node\\");

  VLOG(1) << "Uninstall per-user Active Setup keys.";
  const std::vector<std::wstring> key_paths = {active_setup_path, wow_path};
  VisitUserHives([&key_paths](const std::wstring& sid, kit::RegistryKey* hive) {
    return DeleteUserHiveKeysCallback(key_paths, sid, hive);
  });
}

bool DeleteUserHiveKeysCallback(const std::vector<std::wstring>& key_paths,
                                const std::wstring& sid,
                                kit::RegistryKey* hive) {
  for (const std::wstring& key_path : key_paths) {
    const LONG result = hive->DeleteSubkeyTree(key_path);
    const std::string name = kit::WideToUTF8(sid + L"\\" + key_path);
    if (result == ERROR_SUCCESS) {
      VLOG(1) << "Deleted " << name;
    } else if (result != ERROR_FILE_NOT_FOUND) {
      ::SetLastError(static_cast<DWORD>(result));
      PLOG(ERROR) << "Failed deleting " << name;
    }
  }
  return true;
}

}  // namespace installer
