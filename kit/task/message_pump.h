#ifndef KIT_TASK_MESSAGE_PUMP_H_
#define KIT_TASK_MESSAGE_PUMP_H_

// The wait at the heart of a task loop: what its thread does between tasks,
// and how other threads wake it.

#include <memory>

#include "kit/task/tick_clock.h"

namespace kit {

enum class MessagePumpType {
  // Tasks only; waits on a condition variable. Every configuration.
  kDefault = 0,
  // Tasks and the thread's Windows messages (windows, COM apartments), woken
  // through a message-only window. Windows only.
  kWindowsMessages = 1,
};

class MessagePump {
 public:
  // What the pump drives: the task executor.
  class Delegate {
   public:
    struct NextWork {
      bool has_ready_task = false;
      TimeTicks delayed_run_time = TimeTicks::max();  // max: none waiting.
    };
    // Runs a few due tasks and says what is waiting.
    virtual NextWork DoWork() = 0;
    // Whether Run should return now.
    virtual bool ShouldQuit() = 0;
    // Nothing is due; true makes Run return instead of waiting.
    virtual bool OnIdle() = 0;

   protected:
    ~Delegate() = default;
  };

  virtual ~MessagePump() = default;

  // Drives `delegate` until it says to quit, waiting while nothing is due.
  // Runs nest.
  virtual void Run(Delegate* delegate) = 0;
  // Any thread: a waiting Run calls DoWork soon.
  virtual void ScheduleWork() = 0;
};

std::unique_ptr<MessagePump> CreateMessagePump(MessagePumpType type);

// The pump of MessagePumpType::kWindowsMessages (message_pump_win.cc); null
// in a configuration without one (message_pump_posix.cc).
std::unique_ptr<MessagePump> CreateWindowsMessagePump();

}  // namespace kit

#endif  // KIT_TASK_MESSAGE_PUMP_H_
