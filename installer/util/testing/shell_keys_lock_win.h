#ifndef INSTALLER_UTIL_TESTING_SHELL_KEYS_LOCK_WIN_H_
#define INSTALLER_UTIL_TESTING_SHELL_KEYS_LOCK_WIN_H_

// Test support: the lock of the shell's fixed registration keys (ProgIds,
// StartMenuInternet clients, RegisteredApplications, App Paths).

#include <windows.h>

namespace installer::test_support {

// Held while a test writes or reads the shell registration keys of the run's
// prefix, which every test program shares: test cases run in parallel
// processes.
class ShellKeysLock {
 public:
  ShellKeysLock()
      : mutex_(::CreateMutexW(nullptr, FALSE,
                              L"Local\\KestravTestShellKeysLock")) {
    if (mutex_) ::WaitForSingleObject(mutex_, INFINITE);
  }
  ShellKeysLock(const ShellKeysLock&) = delete;
  ShellKeysLock& operator=(const ShellKeysLock&) = delete;
  ~ShellKeysLock() {
    if (mutex_) {
      ::ReleaseMutex(mutex_);
      ::CloseHandle(mutex_);
    }
  }

 private:
  HANDLE mutex_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_TESTING_SHELL_KEYS_LOCK_WIN_H_
