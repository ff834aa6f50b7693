#include "vpn/tunnelkeep/service/tunnel_process_environment_win.h"

#include <chrono>
#include <memory>
#include <utility>

namespace vpn {
namespace {

class SystemWatchdogTimers : public WatchdogTimers {
 public:
  bool WaitForSignal(kit::WaitableEvent& event,
                     std::chrono::seconds limit) override {
    return event.TimedWait(limit);
  }
  void Sleep(std::chrono::seconds duration) override {
    ::Sleep(static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(duration)
            .count()));
  }
};

DWORD WINAPI RunBody(void* parameter) {
  const std::unique_ptr<std::function<void()>> body(
      static_cast<std::function<void()>*>(parameter));
  (*body)();
  return 0;
}

}  // namespace

WatchdogTimers& GetSystemWatchdogTimers() {
  static SystemWatchdogTimers* const timers = new SystemWatchdogTimers();
  return *timers;
}

kit::OwnedHandle StartPlainThread(std::function<void()> body) {
  auto parameter = std::make_unique<std::function<void()>>(std::move(body));
  kit::OwnedHandle thread(
      ::CreateThread(nullptr, 0, &RunBody, parameter.get(), 0, nullptr));
  // The thread owns the body once it runs.
  if (thread.is_valid()) parameter.release();
  return thread;
}

void TerminateCurrentProcess(UINT exit_code) {
  ::TerminateProcess(::GetCurrentProcess(), exit_code);
}

}  // namespace vpn
