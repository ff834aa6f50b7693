#include "kit/task/testing/virtual_time_task_environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "kit/task/run_loop.h"

namespace kit::test_support {
namespace {

using std::chrono::seconds;

TEST(VirtualTimeTaskEnvironmentTest, FastForwardRunsDelayedTasksAtTheirTimes) {
  VirtualTimeTaskEnvironment environment;
  const TimeTicks start = environment.NowTicks();
  std::vector<std::string> journal;
  auto log = [&](const std::string& what) {
    return [&, what] {
      journal.push_back(what + "@" +
                        std::to_string(std::chrono::duration_cast<seconds>(
                                           environment.NowTicks() - start)
                                           .count()));
    };
  };
  auto runner = environment.task_runner();
  runner->PostDelayedTask("test", log("15"), seconds(15));
  runner->PostDelayedTask(
      "test",
      [&] {
        log("5")();
        runner->PostTask("test", log("posted at 5"));
        runner->PostDelayedTask("test", log("5+3"), seconds(3));
      },
      seconds(5));
  runner->PostTask("test", log("now"));
  environment.FastForwardBy(seconds(10));
  EXPECT_EQ(journal, std::vector<std::string>(
                         {"now@0", "5@5", "posted at 5@5", "5+3@8"}));
  EXPECT_EQ(environment.NowTicks() - start, seconds(10));
  environment.FastForwardBy(seconds(5));
  EXPECT_EQ(journal.back(), "15@15");
}

TEST(VirtualTimeTaskEnvironmentTest, RunUntilIdleAndRunLoopsDoNotMoveTheClock) {
  VirtualTimeTaskEnvironment environment;
  const TimeTicks start = environment.NowTicks();
  bool delayed_ran = false;
  environment.task_runner()->PostDelayedTask(
      "test", [&] { delayed_ran = true; }, seconds(1));
  environment.RunUntilIdle();
  RunLoop loop;
  std::thread quitter(
      [quit = loop.QuitClosure()]() mutable { std::move(quit).Run(); });
  loop.Run("test");
  quitter.join();
  EXPECT_FALSE(delayed_ran);
  EXPECT_EQ(environment.NowTicks(), start);
}

}  // namespace
}  // namespace kit::test_support
