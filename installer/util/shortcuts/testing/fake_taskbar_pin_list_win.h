#ifndef INSTALLER_UTIL_SHORTCUTS_TESTING_FAKE_TASKBAR_PIN_LIST_WIN_H_
#define INSTALLER_UTIL_SHORTCUTS_TESTING_FAKE_TASKBAR_PIN_LIST_WIN_H_

// Test support: a taskbar-pin list that records the changes asked of it,
// since the shell's object is missing where tests run.

#include <windows.h>

#include <vector>

#include "installer/util/shortcuts/taskbar_pin_list_win.h"
#include "kit/path_name.h"

namespace installer::test_support {

// Put in place with ScopedTaskbarPinListOverride. Every call is kept and
// answered with the result set last (S_OK at first).
class FakeTaskbarPinList : public TaskbarPinList {
 public:
  struct Call {
    kit::PathName unpin;  // Empty when none was given.
    kit::PathName pin;    // Empty when none was given.
    int reason = 0;
  };

  HRESULT Modify(const kit::PathName* unpin, const kit::PathName* pin,
                 int reason) override;

  void set_result(HRESULT result) { result_ = result; }
  const std::vector<Call>& calls() const { return calls_; }

 private:
  HRESULT result_ = S_OK;
  std::vector<Call> calls_;
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_SHORTCUTS_TESTING_FAKE_TASKBAR_PIN_LIST_WIN_H_
