#include "kit/task/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "kit/task/testing/virtual_time_task_environment.h"

namespace kit {
namespace {

using std::chrono::seconds;

class TimerTest : public ::testing::Test {
 protected:
  // Seconds since the test began.
  int Now() const {
    return static_cast<int>(
        std::chrono::duration_cast<seconds>(environment_.NowTicks() - start_)
            .count());
  }
  void Log(const std::string& what) {
    journal_.push_back(what + "@" + std::to_string(Now()));
  }

  test_support::VirtualTimeTaskEnvironment environment_;
  const TimeTicks start_ = environment_.NowTicks();
  std::vector<std::string> journal_;
};

TEST_F(TimerTest, ARepeatingAndAOneShotTimerRunInRealTimeOrder) {
  RepeatingTimer poll;
  OneShotTimer exit;
  poll.Start("poll", seconds(3), [this] { Log("poll"); });
  exit.Start("exit", seconds(10), [this] { Log("exit"); });
  environment_.FastForwardBy(seconds(30));
  EXPECT_EQ(journal_,
            std::vector<std::string>(
                {"poll@3", "poll@6", "poll@9", "exit@10", "poll@12", "poll@15",
                 "poll@18", "poll@21", "poll@24", "poll@27", "poll@30"}));
  EXPECT_EQ(Now(), 30);
  EXPECT_TRUE(poll.IsRunning());
  EXPECT_FALSE(exit.IsRunning());
}

TEST_F(TimerTest, AStoppedTimerDoesNotRunAndReleasesItsTask) {
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> watch = captured;
  OneShotTimer timer;
  timer.Start("test", seconds(10),
              [this, captured = std::move(captured)] { Log("ran"); });
  environment_.FastForwardBy(seconds(5));
  timer.Stop();
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_TRUE(watch.expired());
  environment_.FastForwardBy(seconds(30));
  EXPECT_TRUE(journal_.empty());
}

TEST_F(TimerTest, StartingAgainRestartsTheDelay) {
  OneShotTimer timer;
  timer.Start("test", seconds(10), [this] { Log("first"); });
  environment_.FastForwardBy(seconds(5));
  timer.Start("test", seconds(10), [this] { Log("second"); });
  environment_.FastForwardBy(seconds(30));
  EXPECT_EQ(journal_, std::vector<std::string>({"second@15"}));
  timer.Start("test", seconds(1), [this] { Log("after firing"); });
  environment_.FastForwardBy(seconds(1));
  EXPECT_EQ(journal_.back(), "after firing@36");
}

TEST_F(TimerTest, ARepeatingTimerStoppedByItsOwnTaskRunsOnce) {
  RepeatingTimer timer;
  timer.Start("test", seconds(3), [&] {
    Log("tick");
    timer.Stop();
  });
  environment_.FastForwardBy(seconds(30));
  EXPECT_EQ(journal_, std::vector<std::string>({"tick@3"}));
}

TEST_F(TimerTest, ATimerMayBeDestroyedByItsOwnTask) {
  auto timer = std::make_unique<RepeatingTimer>();
  timer->Start("test", seconds(3), [&] {
    Log("tick");
    timer.reset();
  });
  environment_.FastForwardBy(seconds(30));
  EXPECT_EQ(journal_, std::vector<std::string>({"tick@3"}));
}

TEST_F(TimerTest, ADestroyedTimerNeverRuns) {
  {
    OneShotTimer timer;
    timer.Start("test", seconds(1), [this] { Log("ran"); });
  }
  environment_.FastForwardBy(seconds(30));
  EXPECT_TRUE(journal_.empty());
}

TEST_F(TimerTest, ARepeatingTimerStoppedAndStartedAgainCountsFromTheRestart) {
  RepeatingTimer timer;
  timer.Start("test", seconds(3), [this] { Log("tick"); });
  environment_.FastForwardBy(seconds(4));
  timer.Stop();
  environment_.FastForwardBy(seconds(4));
  timer.Start("test", seconds(3), [this] { Log("again"); });
  environment_.FastForwardBy(seconds(6));
  EXPECT_EQ(journal_,
            std::vector<std::string>({"tick@3", "again@11", "again@14"}));
}

}  // namespace
}  // namespace kit
