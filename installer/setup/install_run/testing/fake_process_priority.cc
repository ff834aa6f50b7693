#include "installer/setup/install_run/testing/fake_process_priority.h"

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

}  // namespace installer::test_support
