#include "kit/task/testing/virtual_time_task_environment.h"

#include <utility>

#include "kit/task/message_pump.h"
#include "kit/task/message_pump_default.h"
#include "kit/task/run_loop.h"
#include "kit/task/task_queue.h"

namespace kit::test_support {

// The default pump, told by its delegate that work is ready whenever the
// next delayed task lies within the limit the environment sets (the clock is
// moved to it), and never told of a delayed run time to wait for: it waits
// only for posts from other threads.
class VirtualTimeTaskEnvironment::Pump final : public MessagePump,
                                               private MessagePump::Delegate {
 public:
  explicit Pump(VirtualTickClock* clock) : clock_(clock) {}

  void set_advance_limit(TimeTicks limit) { advance_limit_ = limit; }

  void Run(MessagePump::Delegate* delegate) override {
    MessagePump::Delegate* const outer = std::exchange(delegate_, delegate);
    pump_.Run(this);
    delegate_ = outer;
  }
  void ScheduleWork() override { pump_.ScheduleWork(); }

 private:
  NextWork DoWork() override {
    NextWork next = delegate_->DoWork();
    if (!next.has_ready_task && next.delayed_run_time <= advance_limit_) {
      clock_->AdvanceTo(next.delayed_run_time);
      next.has_ready_task = true;
    }
    next.delayed_run_time = TimeTicks::max();
    return next;
  }
  bool ShouldQuit() override { return delegate_->ShouldQuit(); }
  bool OnIdle() override { return delegate_->OnIdle(); }

  VirtualTickClock* const clock_;
  TimeTicks advance_limit_ = TimeTicks::min();
  MessagePump::Delegate* delegate_ = nullptr;
  DefaultMessagePump pump_;
};

VirtualTimeTaskEnvironment::VirtualTimeTaskEnvironment()
    : pump_(new Pump(&clock_)),
      executor_(std::make_shared<TaskQueue>(&clock_),
                std::unique_ptr<MessagePump>(pump_)) {}

VirtualTimeTaskEnvironment::~VirtualTimeTaskEnvironment() = default;

void VirtualTimeTaskEnvironment::FastForwardBy(TimeDelta delta) {
  const TimeTicks end = clock_.NowTicks() + delta;
  pump_->set_advance_limit(end);
  RunLoop().RunUntilIdle();
  pump_->set_advance_limit(TimeTicks::min());
  clock_.AdvanceTo(end);
}

void VirtualTimeTaskEnvironment::RunUntilIdle() {
  FastForwardBy(TimeDelta::zero());
}

}  // namespace kit::test_support
