#ifndef KIT_TESTING_FAKE_SHELL_EXECUTE_WIN_H_
#define KIT_TESTING_FAKE_SHELL_EXECUTE_WIN_H_

// A shell start for tests that records every call and either passes it to
// the real shell or refuses it as a user declining the elevation prompt does.

#include <windows.h>

#include <string>
#include <vector>

#include "kit/win/shell_execute.h"

namespace kit::test_support {

// Put in place with ScopedShellExecuteOverride.
class FakeShellExecute : public ShellExecute {
 public:
  // What one call asked for.
  struct Call {
    std::wstring verb;
    std::wstring file;
    std::wstring parameters;
    ULONG mask = 0;
    int show = 0;
    bool has_owner_window = false;
  };

  // From now on every call fails with `error` and starts nothing.
  void Decline(DWORD error = ERROR_CANCELLED) {
    declining_ = true;
    error_ = error;
  }

  BOOL ShellExecuteEx(SHELLEXECUTEINFOW* info) override;

  const std::vector<Call>& calls() const { return calls_; }

 private:
  bool declining_ = false;
  DWORD error_ = ERROR_SUCCESS;
  std::vector<Call> calls_;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_FAKE_SHELL_EXECUTE_WIN_H_
