#include "installer/setup/msi/testing/recording_properties_child_calls_win.h"

namespace installer::test_support {

RecordingPropertiesChildCalls::RecordingPropertiesChildCalls() = default;
RecordingPropertiesChildCalls::~RecordingPropertiesChildCalls() = default;

kit::OwnedHandle RecordingPropertiesChildCalls::CreateStartupEvent() {
  if (fail_event_) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return kit::OwnedHandle();
  }
  kit::OwnedHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  event_ = event.get();
  return event;
}

kit::OwnedHandle RecordingPropertiesChildCalls::LaunchProcess(
    const kit::CommandLineArgs& command, const kit::LaunchOptions& options) {
  launch_ =
      Launch{command, options.handle_to_inherit, options.break_away_from_job};
  if (fail_launch_) {
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return kit::OwnedHandle();
  }
  // An event of the test's own stands in for the child, so the handle is a
  // real one to close.
  kit::OwnedHandle child(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  child_ = child.get();
  return child;
}

DWORD RecordingPropertiesChildCalls::WaitForAny(DWORD count,
                                                const HANDLE* handles,
                                                DWORD milliseconds) {
  wait_milliseconds_ = milliseconds;
  waited_for_event_ =
      count == 2 && handles[0] == event_ && handles[1] == child_;
  if (wait_result_ == WAIT_FAILED) ::SetLastError(ERROR_INVALID_HANDLE);
  return wait_result_;
}

}  // namespace installer::test_support
