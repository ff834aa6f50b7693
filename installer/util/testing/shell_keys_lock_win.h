#ifndef INSTALLER_UTIL_TESTING_SHELL_KEYS_LOCK_WIN_H_
#define INSTALLER_UTIL_TESTING_SHELL_KEYS_LOCK_WIN_H_

// Test support: the lock of the shell's fixed registration keys (ProgIds,
// StartMenuInternet clients, RegisteredApplications, App Paths).

#include "kit/testing/named_test_lock_win.h"

namespace installer::test_support {

// Held while a test writes or reads the shell registration keys of the run's
// prefix, which every test program shares: test cases run in parallel
// processes.
class ShellKeysLock : public kit::test_support::NamedTestLock {
 public:
  ShellKeysLock() : NamedTestLock(L"Local\\KestravTestShellKeysLock") {}
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_TESTING_SHELL_KEYS_LOCK_WIN_H_
