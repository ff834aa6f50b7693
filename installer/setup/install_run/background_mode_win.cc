#include "installer/setup/install_run/background_mode_win.h"

#include <windows.h>

#include "installer/setup/install_run/process_priority_win.h"
#include "kit/logging.h"

namespace installer {

bool EnterBackgroundMode() {
  ProcessPriority& priority = GetProcessPriority();
  const DWORD priority_class = priority.GetPriorityClass();
  if (priority_class == 0) {
    PLOG(WARNING) << "Failed to get the process's priority class.";
    return false;
  }
  if (priority_class != IDLE_PRIORITY_CLASS &&
      priority_class != BELOW_NORMAL_PRIORITY_CLASS) {
    return false;
  }
  if (!priority.BeginThreadBackgroundMode()) {
    PLOG(WARNING) << "Failed to enter background mode.";
    return false;
  }
  return true;
}

}  // namespace installer
