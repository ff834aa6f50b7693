#ifndef INSTALLER_SETUP_MSI_MSI_MUTEX_CALLS_WIN_H_
#define INSTALLER_SETUP_MSI_MSI_MUTEX_CALLS_WIN_H_

// The calls with which the properties child waits out a Windows Installer
// transaction, as a seam: a failed wait cannot be brought about for real,
// and its grace period is not to be spent in tests.

#include <windows.h>

#include "kit/win/owned_handle.h"

namespace installer {

class MsiMutexCalls {
 public:
  virtual ~MsiMutexCalls() = default;

  // OpenMutexW(SYNCHRONIZE, FALSE, `name`); invalid, with the thread's last
  // error set, when there is no such mutex or it cannot be opened.
  virtual kit::OwnedHandle OpenMutex(const wchar_t* name) = 0;
  // WaitForSingleObject(`mutex`, INFINITE): WAIT_OBJECT_0, WAIT_ABANDONED or
  // WAIT_FAILED with the thread's last error set.
  virtual DWORD WaitForMutex(HANDLE mutex) = 0;
  // ReleaseMutex; false, with the thread's last error set, when it fails.
  virtual bool ReleaseMutex(HANDLE mutex) = 0;
  // SetPriorityClass of the current process; false, with the thread's last
  // error set, when it fails.
  virtual bool SetPriorityClass(DWORD priority_class) = 0;
  // Sleep.
  virtual void Sleep(DWORD milliseconds) = 0;
};

// The calls in use: the system's unless a test has put others in place.
MsiMutexCalls& GetMsiMutexCalls();

// Puts `calls` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedMsiMutexCallsOverride {
 public:
  explicit ScopedMsiMutexCallsOverride(MsiMutexCalls* calls);
  ScopedMsiMutexCallsOverride(const ScopedMsiMutexCallsOverride&) = delete;
  ScopedMsiMutexCallsOverride& operator=(const ScopedMsiMutexCallsOverride&) =
      delete;
  ~ScopedMsiMutexCallsOverride();

 private:
  MsiMutexCalls* previous_;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_MSI_MSI_MUTEX_CALLS_WIN_H_
