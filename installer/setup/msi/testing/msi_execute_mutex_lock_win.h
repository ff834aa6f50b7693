#ifndef INSTALLER_SETUP_MSI_TESTING_MSI_EXECUTE_MUTEX_LOCK_WIN_H_
#define INSTALLER_SETUP_MSI_TESTING_MSI_EXECUTE_MUTEX_LOCK_WIN_H_

// Test support: the lock of Windows Installer's machine-wide mutex, which
// the tests of the properties child create and hold themselves.

#include "kit/testing/named_test_lock_win.h"

namespace installer::test_support {

class MsiExecuteMutexLock : public kit::test_support::NamedTestLock {
 public:
  MsiExecuteMutexLock()
      : NamedTestLock(L"Local\\KestravTestMsiExecuteMutexLock") {}
};

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_MSI_TESTING_MSI_EXECUTE_MUTEX_LOCK_WIN_H_
