#ifndef INSTALLER_SETUP_TESTING_MACHINE_REGISTRATION_KEYS_LOCK_WIN_H_
#define INSTALLER_SETUP_TESTING_MACHINE_REGISTRATION_KEYS_LOCK_WIN_H_

// Test support: the lock of the browser's fixed machine-wide keys outside
// the install transaction, the event-log sources and the media-player shim
// entry.

#include "kit/testing/named_test_lock_win.h"

namespace installer::test_support {

class MachineRegistrationKeysLock : public kit::test_support::NamedTestLock {
 public:
  MachineRegistrationKeysLock()
      : NamedTestLock(L"Local\\KestravTestMachineRegistrationKeysLock") {}
};

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_TESTING_MACHINE_REGISTRATION_KEYS_LOCK_WIN_H_
