#include "installer/setup/msi/testing/recording_msi_mutex_calls_win.h"

#include "kit/string_conversions.h"

namespace installer::test_support {

RecordingMsiMutexCalls::RecordingMsiMutexCalls() = default;
RecordingMsiMutexCalls::~RecordingMsiMutexCalls() = default;

kit::OwnedHandle RecordingMsiMutexCalls::OpenMutex(const wchar_t* name) {
  journal_.push_back("open " + kit::WideToUTF8(name));
  if (!mutex_exists_) {
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return kit::OwnedHandle();
  }
  // An object of the test's own stands in, so the handle is a real one to
  // close.
  return kit::OwnedHandle(::CreateMutexW(nullptr, FALSE, nullptr));
}

DWORD RecordingMsiMutexCalls::WaitForMutex(HANDLE) {
  journal_.push_back("wait");
  if (on_wait_) on_wait_();
  if (wait_result_ == WAIT_FAILED) ::SetLastError(ERROR_INVALID_HANDLE);
  return wait_result_;
}

bool RecordingMsiMutexCalls::ReleaseMutex(HANDLE) {
  journal_.push_back("release");
  return true;
}

bool RecordingMsiMutexCalls::SetPriorityClass(DWORD priority_class) {
  journal_.push_back("priority " + std::to_string(priority_class));
  return true;
}

void RecordingMsiMutexCalls::Sleep(DWORD milliseconds) {
  journal_.push_back("sleep " + std::to_string(milliseconds));
}

}  // namespace installer::test_support
