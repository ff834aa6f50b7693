#ifndef INSTALLER_SETUP_NEW_VERSION_TESTING_REGISTRATION_KEYS_WIN_H_
#define INSTALLER_SETUP_NEW_VERSION_TESTING_REGISTRATION_KEYS_WIN_H_

// Test support: the browser's registrations that an install writes outside
// its transaction, held under their locks and put back.

#include <string>
#include <vector>

#include "installer/setup/testing/machine_registration_keys_lock_win.h"
#include "installer/util/shell/testing/scoped_shell_keys_win.h"

namespace installer::test_support {

// A fixture takes it as its first base, so that its locks come before the
// updater keys' lock, in the order every holder takes them.
class RegistrationKeys {
 public:
  RegistrationKeys();
  RegistrationKeys(const RegistrationKeys&) = delete;
  RegistrationKeys& operator=(const RegistrationKeys&) = delete;
  ~RegistrationKeys();

 private:
  void RemoveMachineKeys() const;

  ScopedShellKeys shell_keys_{L"kestrav.exe", {}};
  MachineRegistrationKeysLock machine_lock_;
  // The media-player shim entry and the stable mode's event-log source,
  // named while the shell keys' mode is in force.
  const std::vector<std::wstring> machine_keys_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_NEW_VERSION_TESTING_REGISTRATION_KEYS_WIN_H_
