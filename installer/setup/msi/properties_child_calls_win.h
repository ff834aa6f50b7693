#ifndef INSTALLER_SETUP_MSI_PROPERTIES_CHILD_CALLS_WIN_H_
#define INSTALLER_SETUP_MSI_PROPERTIES_CHILD_CALLS_WIN_H_

// The calls with which an install starts the properties child and waits for
// its signal, as a seam: tests see the child's command line and handles and
// choose how the wait ends without starting a program or spending its
// limit.

#include <windows.h>

#include "kit/command_line_args.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"

namespace installer {

class PropertiesChildCalls {
 public:
  virtual ~PropertiesChildCalls() = default;

  // CreateEventW: an inheritable handle, manual reset, not signalled,
  // unnamed; invalid, with the thread's last error set, when it fails.
  virtual kit::OwnedHandle CreateStartupEvent() = 0;
  // kit::LaunchProcess.
  virtual kit::OwnedHandle LaunchProcess(const kit::CommandLineArgs& command,
                                         const kit::LaunchOptions& options) = 0;
  // WaitForMultipleObjects(`count`, `handles`, FALSE, `milliseconds`).
  virtual DWORD WaitForAny(DWORD count, const HANDLE* handles,
                           DWORD milliseconds) = 0;
};

// The calls in use: the system's unless a test has put others in place.
PropertiesChildCalls& GetPropertiesChildCalls();

// Puts `calls` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedPropertiesChildCallsOverride {
 public:
  explicit ScopedPropertiesChildCallsOverride(PropertiesChildCalls* calls);
  ScopedPropertiesChildCallsOverride(
      const ScopedPropertiesChildCallsOverride&) = delete;
  ScopedPropertiesChildCallsOverride& operator=(
      const ScopedPropertiesChildCallsOverride&) = delete;
  ~ScopedPropertiesChildCallsOverride();

 private:
  PropertiesChildCalls* previous_;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_MSI_PROPERTIES_CHILD_CALLS_WIN_H_
