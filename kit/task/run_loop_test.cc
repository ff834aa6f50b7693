#include "kit/task/run_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/scoped_blocking_call.h"
#include "kit/task/main_thread_executor.h"
#include "kit/task/testing/message_pump_types.h"
#include "kit/task/thread_pool.h"

namespace kit {
namespace {

// Every test runs once per pump this configuration has.
class RunLoopTest : public ::testing::TestWithParam<MessagePumpType> {
 protected:
  MainThreadExecutor executor_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(
    Pumps, RunLoopTest, ::testing::ValuesIn(test_support::MessagePumpTypes()),
    [](const ::testing::TestParamInfo<MessagePumpType>& info) {
      return info.param == MessagePumpType::kDefault
                 ? std::string("Default")
                 : std::string("WindowsMessages");
    });

TEST_P(RunLoopTest, AQuitClosureRunOnAnotherThreadEndsTheLoop) {
  RunLoop loop;
  std::thread quitter(
      [quit = loop.QuitClosure()]() mutable { std::move(quit).Run(); });
  loop.Run("test");
  quitter.join();
}

TEST_P(RunLoopTest, AQuitBeforeRunMakesRunReturnAtOnceWithoutRunningTasks) {
  RunLoop loop;
  bool ran = false;
  executor_.task_runner()->PostTask("test", [&] { ran = true; });
  loop.QuitClosure().Run();
  loop.Run("test");
  EXPECT_FALSE(ran);
  RunLoop().RunUntilIdle();
  EXPECT_TRUE(ran);
}

TEST_P(RunLoopTest, RunningTheQuitTwiceIsHarmlessEvenAfterTheLoopIsGone) {
  OnceClosure late_quit;
  OnceClosure later_quit;
  {
    RunLoop loop;
    late_quit = loop.QuitClosure();
    later_quit = loop.QuitClosure();
    executor_.task_runner()->PostTask("test", loop.QuitClosure());
    loop.Run("test");
    std::move(late_quit).Run();
  }
  std::thread([&] { std::move(later_quit).Run(); }).join();
  // The next loop is not quit by what was meant for the last one.
  RunLoop next;
  int runs = 0;
  executor_.task_runner()->PostTask("test", [&] { ++runs; });
  executor_.task_runner()->PostTask("test", next.QuitClosure());
  next.Run("test");
  EXPECT_EQ(runs, 1);
}

TEST_P(RunLoopTest, RunReturnsAfterTheTaskThatQuitAndTheRestWaitForTheNextRun) {
  std::vector<std::string> journal;
  RunLoop first;
  auto runner = executor_.task_runner();
  runner->PostTask("test", [&] {
    journal.push_back("a");
    first.Quit();
  });
  runner->PostTask("test", [&] { journal.push_back("b"); });
  first.Run("test");
  EXPECT_EQ(journal, std::vector<std::string>({"a"}));
  RunLoop().RunUntilIdle();
  EXPECT_EQ(journal, std::vector<std::string>({"a", "b"}));
}

TEST_P(RunLoopTest, TasksRunInPostingOrderAlsoWhenPostedFromTasks) {
  std::vector<int> order;
  auto runner = executor_.task_runner();
  runner->PostTask("test", [&] {
    order.push_back(1);
    runner->PostTask("test", [&] { order.push_back(4); });
  });
  runner->PostTask("test", [&] { order.push_back(2); });
  runner->PostTask("test", [&] { order.push_back(3); });
  RunLoop().RunUntilIdle();
  EXPECT_EQ(order, std::vector<int>({1, 2, 3, 4}));
}

TEST_P(RunLoopTest, ANestedLoopRunsTasksAndHandsBackToTheOuterOne) {
  std::vector<std::string> journal;
  RunLoop outer;
  auto runner = executor_.task_runner();
  runner->PostTask("test", [&] {
    RunLoop inner;
    runner->PostTask("test", [&] { journal.push_back("inner task"); });
    runner->PostTask("test", inner.QuitClosure());
    inner.Run("nested");
    journal.push_back("inner done");
    runner->PostTask("test", outer.QuitClosure());
  });
  outer.Run("test");
  EXPECT_EQ(journal, std::vector<std::string>({"inner task", "inner done"}));
}

TEST_P(RunLoopTest, ADelayedTaskRuns) {
  RunLoop loop;
  executor_.task_runner()->PostDelayedTask("test", loop.QuitClosure(),
                                           std::chrono::milliseconds(1));
  loop.Run("test");
}

TEST_P(RunLoopTest, TheLoopThreadMustNotBlockAndKnowsItsSequence) {
  EXPECT_FALSE(IsBlockingAllowed());
  EXPECT_EQ(SequencedTaskRunner::GetCurrentDefault(), executor_.task_runner());
  EXPECT_TRUE(executor_.task_runner()->RunsTasksInCurrentSequence());
  bool other_thread_in_sequence = true;
  std::thread([&] {
    other_thread_in_sequence =
        executor_.task_runner()->RunsTasksInCurrentSequence() ||
        SequencedTaskRunner::GetCurrentDefault() != nullptr;
  }).join();
  EXPECT_FALSE(other_thread_in_sequence);
}

TEST_P(RunLoopTest, ATaskWithReplyRunsOnThePoolAndRepliesOnThisSequence) {
  RunLoop loop;
  const std::thread::id here = std::this_thread::get_id();
  std::thread::id task_thread;
  std::thread::id reply_thread;
  ThreadPool pool(2);
  pool.CreateTaskRunner()->PostTaskWithReply(
      "test",
      [&] {
        task_thread = std::this_thread::get_id();
        return std::string("result");
      },
      [&](std::string result) {
        EXPECT_EQ(result, "result");
        reply_thread = std::this_thread::get_id();
        loop.Quit();
      });
  loop.Run("test");
  EXPECT_NE(task_thread, here);
  EXPECT_EQ(reply_thread, here);
}

TEST(RunLoopDeathTest, BlockingOnATaskLoopThreadEndsTheProcess) {
  EXPECT_DEATH(
      {
        MainThreadExecutor executor;
        executor.task_runner()->PostTask(
            "test", [] { ScopedBlockingCall blocking("WaitOnTheDisk"); });
        RunLoop().RunUntilIdle();
      },
      "Blocking call \"WaitOnTheDisk\" on a thread that must not block");
}

TEST(SingleThreadExecutorTest,
     TasksLeftWhenItEndsAreDestroyedAndLaterPostsFail) {
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = alive;
  bool ran = false;
  std::shared_ptr<SequencedTaskRunner> runner;
  {
    SingleThreadExecutor executor;
    runner = executor.task_runner();
    EXPECT_TRUE(runner->PostTask(
        "test", [&ran, alive = std::move(alive)] { ran = true; }));
    EXPECT_TRUE(IsBlockingAllowed());
  }
  EXPECT_FALSE(ran);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(SequencedTaskRunner::GetCurrentDefault(), nullptr);
  auto late = std::make_shared<int>(0);
  watch = late;
  EXPECT_FALSE(runner->PostTask("test", [late = std::move(late)] {}));
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace kit
