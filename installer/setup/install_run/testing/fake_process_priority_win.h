#ifndef INSTALLER_SETUP_INSTALL_RUN_TESTING_FAKE_PROCESS_PRIORITY_WIN_H_
#define INSTALLER_SETUP_INSTALL_RUN_TESTING_FAKE_PROCESS_PRIORITY_WIN_H_

// Test support: a process priority class of the test's choosing and a
// record of the background modes entered.

#include <windows.h>

#include "installer/setup/install_run/process_priority_win.h"

namespace installer::test_support {

class FakeProcessPriority : public ProcessPriority {
 public:
  // The class the process reads as started with; 0 fails the read with
  // `error`.
  void set_priority_class(DWORD priority_class) {
    priority_class_ = priority_class;
  }
  // When set, the background mode is refused with `error`.
  void set_refuse_background(bool refuse) { refuse_background_ = refuse; }
  void set_error(DWORD error) { error_ = error; }

  // How many times a thread asked for the background mode, refused or not.
  int background_requests() const { return background_requests_; }
  // How many times a thread left the background mode.
  int background_ends() const { return background_ends_; }

  DWORD GetPriorityClass() override;
  bool BeginThreadBackgroundMode() override;
  bool EndThreadBackgroundMode() override;

 private:
  DWORD priority_class_ = NORMAL_PRIORITY_CLASS;
  bool refuse_background_ = false;
  DWORD error_ = ERROR_ACCESS_DENIED;
  int background_requests_ = 0;
  int background_ends_ = 0;
};

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_INSTALL_RUN_TESTING_FAKE_PROCESS_PRIORITY_WIN_H_
