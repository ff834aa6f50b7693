#include "kit/task/thread_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "kit/scoped_blocking_call.h"

namespace kit {
namespace {

// A gate the test opens once; tasks wait at it. The wait's generous limit
// only turns a hang into a failure.
class Gate {
 public:
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  bool Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    return opened_.wait_for(lock, std::chrono::minutes(1),
                            [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

TEST(ThreadPoolTest, WithEveryWorkerBlockedInsideTheScopeAFurtherTaskRuns) {
  Gate release;
  Gate further_task_ran;
  // Made after the gates, so that it waits for its workers before they go.
  ThreadPool pool(2);
  auto runner = pool.CreateTaskRunner();
  for (int i = 0; i < 2; ++i) {
    runner->PostTask("blocked", [&] {
      ScopedBlockingCall blocking("blocked");
      release.Wait();
    });
  }
  runner->PostTask("further", [&] { further_task_ran.Open(); });
  EXPECT_TRUE(further_task_ran.Wait());
  release.Open();
}

TEST(ThreadPoolTest, NoMoreTasksRunAtOnceThanThePoolsSize) {
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  std::atomic<int> done{0};
  Gate all_done;
  {
    ThreadPool pool(3);
    auto runner = pool.CreateTaskRunner();
    for (int i = 0; i < 200; ++i) {
      runner->PostTask("count", [&] {
        const int now = ++running;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        --running;
        if (++done == 200) all_done.Open();
      });
    }
    EXPECT_TRUE(all_done.Wait());
  }
  EXPECT_LE(most.load(), 3);
  EXPECT_GE(most.load(), 1);
}

TEST(ThreadPoolTest, ARunnerThatOutlivesItsPoolRefusesTasks) {
  std::shared_ptr<TaskRunner> runner;
  {
    ThreadPool pool(1);
    runner = pool.CreateTaskRunner();
  }
  bool ran = false;
  EXPECT_FALSE(runner->PostTask("late", [&] { ran = true; }));
  EXPECT_FALSE(ran);
}

TEST(ThreadPoolTest, TheProcessPoolRunsTasks) {
  // Shared: the process's pool, and its worker, outlive the test.
  auto ran = std::make_shared<Gate>();
  ThreadPool::GetInstance().CreateTaskRunner()->PostTask(
      "test", [ran] { ran->Open(); });
  EXPECT_TRUE(ran->Wait());
}

}  // namespace
}  // namespace kit
