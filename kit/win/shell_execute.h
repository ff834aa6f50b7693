#ifndef KIT_WIN_SHELL_EXECUTE_H_
#define KIT_WIN_SHELL_EXECUTE_H_

// The shell's start of a program by a verb (elevated with "runas"), as a
// seam: the real one asks the shell, and tests put a fake in place for the
// user who declines the elevation prompt, which Wine never shows.

#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

namespace kit {

class ShellExecute {
 public:
  virtual ~ShellExecute() = default;

  // ShellExecuteExW of `info`: FALSE with the thread's last error on failure
  // (ERROR_CANCELLED when the user declines the elevation prompt). With
  // SEE_MASK_NOCLOSEPROCESS a started program's handle, if any, is left in
  // `info->hProcess` for the caller to close.
  virtual BOOL ShellExecuteEx(SHELLEXECUTEINFOW* info) = 0;
};

// The shell start in use: the real one unless a test has put another in
// place.
ShellExecute& GetShellExecute();

// The real shell start, for fakes that pass calls through.
ShellExecute& GetRealShellExecute();

// Puts `shell_execute` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedShellExecuteOverride {
 public:
  explicit ScopedShellExecuteOverride(ShellExecute* shell_execute);
  ScopedShellExecuteOverride(const ScopedShellExecuteOverride&) = delete;
  ScopedShellExecuteOverride& operator=(const ScopedShellExecuteOverride&) =
      delete;
  ~ScopedShellExecuteOverride();

 private:
  ShellExecute* previous_;
};

}  // namespace kit

#endif  // KIT_WIN_SHELL_EXECUTE_H_
