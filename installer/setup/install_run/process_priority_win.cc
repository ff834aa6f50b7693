#include "installer/setup/install_run/process_priority.h"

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
