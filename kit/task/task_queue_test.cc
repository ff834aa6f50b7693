#include "kit/task/task_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/task/testing/virtual_tick_clock.h"

namespace kit {
namespace {

using std::chrono::seconds;

// Counts wake-ups instead of waiting.
class CountingPump final : public MessagePump {
 public:
  void Run(Delegate* delegate) override {}
  void ScheduleWork() override { ++wake_ups; }
  std::atomic<int> wake_ups{0};
};

class TaskQueueTest : public ::testing::Test {
 protected:
  TaskQueueTest() { queue_->BindToCurrentThread(&pump_); }
  ~TaskQueueTest() override { queue_->Close(); }

  // Runs every task that is due; the names they log, in order.
  std::vector<std::string> RunDueTasks() {
    journal_.clear();
    while (std::optional<PendingTask> task = queue_->TakeReadyTask()) {
      std::move(task->task).Run();
    }
    return journal_;
  }
  void Post(const std::string& name, TimeDelta delay = TimeDelta::zero()) {
    queue_->Push(
        "test", [this, name] { journal_.push_back(name); }, delay);
  }
  void PostFromAnotherThread(int count) {
    std::thread([this, count] {
      for (int i = 0; i < count; ++i) Post("from thread");
    }).join();
  }

  test_support::VirtualTickClock clock_;
  CountingPump pump_;
  std::shared_ptr<TaskQueue> queue_ = std::make_shared<TaskQueue>(&clock_);
  std::vector<std::string> journal_;
};

TEST_F(TaskQueueTest, OnlyTheTurnFromEmptyToNonEmptyWakesTheThread) {
  PostFromAnotherThread(3);
  EXPECT_EQ(pump_.wake_ups, 1);
  ASSERT_TRUE(queue_->TakeReadyTask());
  // The thread is at work and has not found the queue empty yet.
  PostFromAnotherThread(2);
  EXPECT_EQ(pump_.wake_ups, 1);
  EXPECT_EQ(RunDueTasks().size(), 4u);
  PostFromAnotherThread(2);
  EXPECT_EQ(pump_.wake_ups, 2);
}

// A delayed task joins the line when it is found due, behind the tasks
// already waiting.
TEST_F(TaskQueueTest, DelayedTasksRunByDueTimeThenPostingOrder) {
  Post("10s", seconds(10));
  Post("3s a", seconds(3));
  Post("now");
  Post("3s b", seconds(3));
  EXPECT_EQ(RunDueTasks(), std::vector<std::string>({"now"}));
  EXPECT_EQ(queue_->PeekNextWork().delayed_run_time,
            clock_.NowTicks() + seconds(3));
  clock_.Advance(seconds(5));
  Post("posted at 5s");
  EXPECT_EQ(RunDueTasks(),
            std::vector<std::string>({"posted at 5s", "3s a", "3s b"}));
  clock_.Advance(seconds(5));
  EXPECT_EQ(RunDueTasks(), std::vector<std::string>({"10s"}));
  const MessagePump::Delegate::NextWork next = queue_->PeekNextWork();
  EXPECT_FALSE(next.has_ready_task);
  EXPECT_EQ(next.delayed_run_time, TimeTicks::max());
}

TEST_F(TaskQueueTest, AClosedQueueRefusesTasksAndHandsBackThoseLeft) {
  Post("waiting");
  Post("delayed", seconds(1));
  RunDueTasks();  // Nothing due is left; the delayed one is.
  Post("incoming");
  std::vector<PendingTask> left = queue_->Close();
  EXPECT_EQ(left.size(), 2u);
  EXPECT_FALSE(queue_->Push(
      "test", [] {}, TimeDelta::zero()));
  queue_->BindToCurrentThread(&pump_);  // For the fixture's Close.
}

}  // namespace
}  // namespace kit
