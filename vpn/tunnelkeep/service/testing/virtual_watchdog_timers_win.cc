#include "vpn/tunnelkeep/service/testing/virtual_watchdog_timers_win.h"

#include <utility>

namespace vpn::test_support {

std::vector<std::string> VirtualWatchdogTimers::records() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_;
}

void VirtualWatchdogTimers::Terminate(UINT exit_code) {
  Record("terminate " + std::to_string(exit_code));
  terminated_.Signal();
}

bool VirtualWatchdogTimers::WaitForSignal(kit::WaitableEvent& event,
                                          std::chrono::seconds limit) {
  Record("wait " + std::to_string(limit.count()) + "s");
  if (settle_limit_passes_) return false;
  event.Wait();
  return true;
}

void VirtualWatchdogTimers::Sleep(std::chrono::seconds duration) {
  Record("sleep " + std::to_string(duration.count()) + "s");
}

void VirtualWatchdogTimers::Record(std::string line) {
  std::lock_guard<std::mutex> lock(mutex_);
  records_.push_back(std::move(line));
}

}  // namespace vpn::test_support
