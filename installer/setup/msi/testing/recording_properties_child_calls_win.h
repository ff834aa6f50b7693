#ifndef INSTALLER_SETUP_MSI_TESTING_RECORDING_PROPERTIES_CHILD_CALLS_WIN_H_
#define INSTALLER_SETUP_MSI_TESTING_RECORDING_PROPERTIES_CHILD_CALLS_WIN_H_

// Test support: the start of a properties child recorded instead of made,
// with the event, the start and the wait ending as the test says.

#include <windows.h>

#include <optional>

#include "installer/setup/msi/properties_child_calls_win.h"
#include "kit/command_line_args.h"

namespace installer::test_support {

class RecordingPropertiesChildCalls : public PropertiesChildCalls {
 public:
  // What the recorded start was given.
  struct Launch {
    kit::CommandLineArgs command;
    HANDLE handle_to_inherit;
    bool break_away_from_job;
  };

  RecordingPropertiesChildCalls();
  ~RecordingPropertiesChildCalls() override;

  // CreateStartupEvent fails with ERROR_NOT_ENOUGH_MEMORY.
  void set_fail_event(bool fail) { fail_event_ = fail; }
  // LaunchProcess fails with ERROR_FILE_NOT_FOUND.
  void set_fail_launch(bool fail) { fail_launch_ = fail; }
  // What WaitForAny returns; WAIT_FAILED comes with ERROR_INVALID_HANDLE.
  void set_wait_result(DWORD result) { wait_result_ = result; }

  const std::optional<Launch>& launch() const { return launch_; }
  // The limit of the one wait made; none when there was no wait.
  std::optional<DWORD> wait_milliseconds() const { return wait_milliseconds_; }
  // Whether the wait was given the startup event and then the child.
  bool waited_for_event_then_child() const { return waited_for_event_; }

  kit::OwnedHandle CreateStartupEvent() override;
  kit::OwnedHandle LaunchProcess(const kit::CommandLineArgs& command,
                                 const kit::LaunchOptions& options) override;
  DWORD WaitForAny(DWORD count, const HANDLE* handles,
                   DWORD milliseconds) override;

 private:
  bool fail_event_ = false;
  bool fail_launch_ = false;
  DWORD wait_result_ = WAIT_OBJECT_0;
  HANDLE event_ = nullptr;
  HANDLE child_ = nullptr;
  std::optional<Launch> launch_;
  std::optional<DWORD> wait_milliseconds_;
  bool waited_for_event_ = false;
};

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_MSI_TESTING_RECORDING_PROPERTIES_CHILD_CALLS_WIN_H_
