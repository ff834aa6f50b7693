#include <windows.h>
// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include "kit/win/shell_execute.h"

namespace kit {
namespace {

class SystemShellExecute : public ShellExecute {
 public:
  BOOL ShellExecuteEx(SHELLEXECUTEINFOW* info) override {
    return ::ShellExecuteExW(info);
  }
};

ShellExecute* g_shell_execute_override = nullptr;

}  // namespace

ShellExecute& GetRealShellExecute() {
  static SystemShellExecute* shell_execute = new SystemShellExecute();
  return *shell_execute;
}

ShellExecute& GetShellExecute() {
  return g_shell_execute_override ? *g_shell_execute_override
                                  : GetRealShellExecute();
}

ScopedShellExecuteOverride::ScopedShellExecuteOverride(
    ShellExecute* shell_execute)
    : previous_(g_shell_execute_override) {
  g_shell_execute_override = shell_execute;
}

ScopedShellExecuteOverride::~ScopedShellExecuteOverride() {
  g_shell_execute_override = previous_;
}

}  // namespace kit
