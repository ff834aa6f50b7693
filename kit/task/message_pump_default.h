#ifndef KIT_TASK_MESSAGE_PUMP_DEFAULT_H_
#define KIT_TASK_MESSAGE_PUMP_DEFAULT_H_

// The pump of a thread that runs tasks only: it sleeps on a condition
// variable until woken or until the next delayed task is due.

#include <condition_variable>
#include <mutex>

#include "kit/task/message_pump.h"

namespace kit {

// Delayed run times are read on the steady clock.
class DefaultMessagePump final : public MessagePump {
 public:
  DefaultMessagePump() = default;

  void Run(Delegate* delegate) override;
  void ScheduleWork() override;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool work_scheduled_ = false;  // Guarded by mutex_.
};

}  // namespace kit

#endif  // KIT_TASK_MESSAGE_PUMP_DEFAULT_H_
