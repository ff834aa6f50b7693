#include "kit/task/message_pump_default.h"

namespace kit {

void DefaultMessagePump::Run(Delegate* delegate) {
  while (!delegate->ShouldQuit()) {
    const Delegate::NextWork next = delegate->DoWork();
    if (delegate->ShouldQuit()) return;
    if (next.has_ready_task) continue;
    if (delegate->OnIdle()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    auto woken = [this] { return work_scheduled_; };
    if (next.delayed_run_time == TimeTicks::max()) {
      wake_.wait(lock, woken);
    } else {
      wake_.wait_until(lock, next.delayed_run_time, woken);
    }
    work_scheduled_ = false;
  }
}

void DefaultMessagePump::ScheduleWork() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    work_scheduled_ = true;
  }
  wake_.notify_one();
}

}  // namespace kit
