#ifndef INSTALLER_UTIL_SHELL_TESTING_SCOPED_SHELL_KEYS_WIN_H_
#define INSTALLER_UTIL_SHELL_TESTING_SCOPED_SHELL_KEYS_WIN_H_

// Test support: the fixed keys that registering the browser and its beacons
// write (shell registration and the updater's keys of the mode), held under
// their test locks and put back as they were when the test ends.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "install_modes/testing/registry_writer_win.h"
#include "installer/util/testing/shell_keys_lock_win.h"
#include "installer/util/work_items/registry_key_backup_win.h"

namespace installer::test_support {

// The names under "Software\Classes" that registering the browser of the mode
// in force writes or changes: its ProgIds unsuffixed and with the current
// user's suffixes, the generic file ProgId, the candidate extensions,
// ".pdf", "http", "https" and the mode's scheme.
std::vector<std::wstring> BrowserRegistrationClasses();

// Copies, in both hives, the product's ProgIds (unsuffixed and with the
// current user's suffixes), the classes of the candidate extensions, of
// "http", "https", the mode's scheme and `extra_classes`, the
// StartMenuInternet clients, RegisteredApplications, the App Paths entry of
// `program_file_name`, and the mode's ClientState and ClientStateMedium keys.
// Each tree a test changed is deleted and written back from its copy when
// the scope ends. Sets the install details of the stable mode at user level;
// a test may move to the system level but not to another mode.
class ScopedShellKeys {
 public:
  ScopedShellKeys(const std::wstring& program_file_name,
                  const std::vector<std::wstring>& extra_classes);
  ScopedShellKeys(const ScopedShellKeys&) = delete;
  ScopedShellKeys& operator=(const ScopedShellKeys&) = delete;
  ~ScopedShellKeys();

 private:
  struct Tree {
    HKEY root;
    std::wstring path;
    REGSAM view;
    std::string dump;
    std::unique_ptr<RegistryKeyBackup> backup;
  };

  void Keep(HKEY root, std::wstring path, REGSAM view);

  ShellKeysLock shell_lock_;
  install_modes::test_support::UpdaterKeysLock updater_lock_;
  std::vector<Tree> trees_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_SHELL_TESTING_SCOPED_SHELL_KEYS_WIN_H_
