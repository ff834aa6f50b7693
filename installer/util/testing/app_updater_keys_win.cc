#include "installer/util/testing/app_updater_keys_win.h"

#include <windows.h>

#include "install_modes/install_details.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/util/product_paths/product_registry_paths.h"

namespace installer::test_support {

void DeleteAppUpdaterKeys() {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    install_modes::test_support::DeleteTree(root, GetClientsKeyPath());
    install_modes::test_support::DeleteTree(root, GetClientStateKeyPath());
    install_modes::test_support::DeleteTree(root,
                                            GetClientStateMediumKeyPath());
  }
}

ScopedAppUpdaterKeys::ScopedAppUpdaterKeys(size_t mode_index) {
  install_modes::test_support::UseInstallDetails(mode_index, L"");
  DeleteAppUpdaterKeys();
}

ScopedAppUpdaterKeys::~ScopedAppUpdaterKeys() {
  DeleteAppUpdaterKeys();
  install_modes::SetInstallDetails(nullptr);
}

}  // namespace installer::test_support
