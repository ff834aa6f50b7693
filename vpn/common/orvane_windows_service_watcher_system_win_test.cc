// The watcher against the system's Service Control Manager, with the test
// service program installed under a name of this process's own.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "kit/task/main_thread_executor.h"
#include "kit/task/run_loop.h"
#include "kit/testing/scoped_test_service_win.h"
#include "vpn/common/orvane_windows_service_watcher_win.h"

namespace vpn {
namespace {

using kit::test_support::ScopedTestService;

std::wstring OwnServiceName() {
  return L"KestravTestWatcher" + std::to_wstring(::GetCurrentProcessId());
}

class OrvaneWindowsServiceWatcherSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    baseline_workers_ =
        OrvaneWindowsServiceWatcher::GetLiveWorkerCountForTesting();
    ASSERT_TRUE(service_.installed());
  }

  // Released workers end soon; this waits for the pool, not for a service.
  int LiveWorkersAfterTheyEnd() {
    for (int i = 0; i < 500 && LiveWorkers() > 0; ++i) ::Sleep(10);
    return LiveWorkers();
  }
  int LiveWorkers() const {
    return OrvaneWindowsServiceWatcher::GetLiveWorkerCountForTesting() -
           baseline_workers_;
  }

  kit::MainThreadExecutor executor_{kit::MessagePumpType::kWindowsMessages};
  ScopedTestService service_{KESTRAV_TEST_SERVICE, OwnServiceName()};
  int baseline_workers_ = 0;
};

TEST_F(OrvaneWindowsServiceWatcherSystemTest,
       StoppingARunningServiceCallsBackOnceOnTheOwnersThread) {
  ASSERT_TRUE(service_.StartAndWaitFor(SERVICE_RUNNING));
  OrvaneWindowsServiceWatcher watcher;
  int calls = 0;
  DWORD callback_thread = 0;
  kit::RunLoop loop;
  ASSERT_TRUE(watcher.Subscribe(
      service_.name(), SERVICE_NOTIFY_STOPPED, [&](DWORD mask) {
        EXPECT_EQ(mask, static_cast<DWORD>(SERVICE_NOTIFY_STOPPED));
        ++calls;
        callback_thread = ::GetCurrentThreadId();
        loop.Quit();
      }));
  ASSERT_TRUE(service_.Stop());
  loop.Run("test");
  EXPECT_EQ(LiveWorkersAfterTheyEnd(), 0);
  kit::RunLoop().RunUntilIdle();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(callback_thread, ::GetCurrentThreadId());
}

TEST_F(OrvaneWindowsServiceWatcherSystemTest,
       AStoppedServiceWithTheStoppedMaskCallsBackAtOnce) {
  OrvaneWindowsServiceWatcher watcher;
  int calls = 0;
  kit::RunLoop loop;
  ASSERT_TRUE(
      watcher.Subscribe(service_.name(), SERVICE_NOTIFY_STOPPED, [&](DWORD) {
        ++calls;
        loop.Quit();
      }));
  loop.Run("test");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(LiveWorkersAfterTheyEnd(), 0);
}

TEST_F(OrvaneWindowsServiceWatcherSystemTest,
       AMissingServiceGivesFalseAndNoWorker) {
  OrvaneWindowsServiceWatcher watcher;
  EXPECT_FALSE(watcher.Subscribe(service_.name() + L"Missing",
                                 SERVICE_NOTIFY_STOPPED,
                                 [](DWORD) { ADD_FAILURE(); }));
  EXPECT_EQ(LiveWorkers(), 0);
}

TEST_F(OrvaneWindowsServiceWatcherSystemTest,
       RearmingAndDestroyingWhileWaitingLeaveNoWorkerBlocked) {
  ASSERT_TRUE(service_.StartAndWaitFor(SERVICE_RUNNING));
  {
    OrvaneWindowsServiceWatcher watcher;
    ASSERT_TRUE(watcher.Subscribe(service_.name(), SERVICE_NOTIFY_STOPPED,
                                  [](DWORD) { ADD_FAILURE(); }));
    watcher.StartWatching();
    watcher.StartWatching();
  }
  EXPECT_EQ(LiveWorkersAfterTheyEnd(), 0);
  // The cancelled registrations stay quiet when the service does stop.
  ASSERT_TRUE(service_.Stop());
  ASSERT_TRUE(service_.WaitFor(SERVICE_STOPPED));
  kit::RunLoop().RunUntilIdle();
  EXPECT_EQ(LiveWorkers(), 0);
}

}  // namespace
}  // namespace vpn
