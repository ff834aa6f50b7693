#include "installer/setup/install_run/process_priority_win.h"

namespace installer {
namespace {

class SystemProcessPriority : public ProcessPriority {
 public:
  DWORD GetPriorityClass() override {
    return ::GetPriorityClass(::GetCurrentProcess());
  }
  bool BeginThreadBackgroundMode() override {
    return ::SetThreadPriority(::GetCurrentThread(),
                               THREAD_MODE_BACKGROUND_BEGIN);
  }
  bool EndThreadBackgroundMode() override {
    return ::SetThreadPriority(::GetCurrentThread(),
                               THREAD_MODE_BACKGROUND_END);
  }
};

ProcessPriority* g_override = nullptr;

}  // namespace

ProcessPriority& GetProcessPriority() {
  static SystemProcessPriority* priority = new SystemProcessPriority();
  return g_override ? *g_override : *priority;
}

ScopedProcessPriorityOverride::ScopedProcessPriorityOverride(
    ProcessPriority* priority)
    : previous_(g_override) {
  g_override = priority;
}

ScopedProcessPriorityOverride::~ScopedProcessPriorityOverride() {
  g_override = previous_;
}

}  // namespace installer
