#ifndef INSTALLER_UTIL_TESTING_APP_UPDATER_KEYS_WIN_H_
#define INSTALLER_UTIL_TESTING_APP_UPDATER_KEYS_WIN_H_

// Test support: the app's updater keys (Clients, ClientState and
// ClientStateMedium of the running mode, at both levels), which every test
// program of a run shares, held under their lock and emptied around a test.

#include <cstddef>

#include "install_modes/install_modes.h"
#include "install_modes/testing/registry_writer_win.h"

namespace installer::test_support {

// Deletes the running mode's Clients, ClientState and ClientStateMedium keys
// under HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE. The install details must be
// set and the caller must hold the updater keys' lock.
void DeleteAppUpdaterKeys();

// Holds the updater keys' lock, makes the user-level install details of
// `mode_index` the process's and empties the app's keys; on destruction
// empties the keys of the mode then in force and clears the install details.
class ScopedAppUpdaterKeys {
 public:
  explicit ScopedAppUpdaterKeys(
      size_t mode_index = install_modes::kStableIndex);
  ScopedAppUpdaterKeys(const ScopedAppUpdaterKeys&) = delete;
  ScopedAppUpdaterKeys& operator=(const ScopedAppUpdaterKeys&) = delete;
  ~ScopedAppUpdaterKeys();

 private:
  install_modes::test_support::UpdaterKeysLock lock_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_TESTING_APP_UPDATER_KEYS_WIN_H_
