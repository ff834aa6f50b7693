#include "installer/setup/install_run/testing/fake_process_priority_win.h"

namespace installer::test_support {

DWORD FakeProcessPriority::GetPriorityClass() {
  if (priority_class_ == 0) ::SetLastError(error_);
  return priority_class_;
}

bool FakeProcessPriority::BeginThreadBackgroundMode() {
  ++background_requests_;
  if (refuse_background_) {
    ::SetLastError(error_);
    return false;
  }
  return true;
}

bool FakeProcessPriority::EndThreadBackgroundMode() {
  ++background_ends_;
  return true;
}

}  // namespace installer::test_support
