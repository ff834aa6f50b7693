#ifndef INSTALLER_SETUP_INSTALL_RUN_PROCESS_PRIORITY_WIN_H_
#define INSTALLER_SETUP_INSTALL_RUN_PROCESS_PRIORITY_WIN_H_

// The process's priority class and the calling thread's background mode, as
// a seam: Wine may refuse the background mode, and tests choose the class a
// run was started with.

#include <windows.h>

namespace installer {

class ProcessPriority {
 public:
  virtual ~ProcessPriority() = default;

  // GetPriorityClass of the current process; 0, with the thread's last error
  // set, when the call fails.
  virtual DWORD GetPriorityClass() = 0;
  // SetThreadPriority of the calling thread with THREAD_MODE_BACKGROUND_BEGIN;
  // false, with the thread's last error set, when the call fails.
  virtual bool BeginThreadBackgroundMode() = 0;
  // SetThreadPriority of the calling thread with THREAD_MODE_BACKGROUND_END.
  virtual bool EndThreadBackgroundMode() = 0;
};

// The priorities in use: the system's unless a test has put others in place.
ProcessPriority& GetProcessPriority();

// Puts `priority` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedProcessPriorityOverride {
 public:
  explicit ScopedProcessPriorityOverride(ProcessPriority* priority);
  ScopedProcessPriorityOverride(const ScopedProcessPriorityOverride&) = delete;
  ScopedProcessPriorityOverride& operator=(
      const ScopedProcessPriorityOverride&) = delete;
  ~ScopedProcessPriorityOverride();

 private:
  ProcessPriority* previous_;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_INSTALL_RUN_PROCESS_PRIORITY_WIN_H_
