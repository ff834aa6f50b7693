#include "vpn/common/orvane_windows_service_watcher_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/system_error.h"
#include "kit/task/main_thread_executor.h"
#include "kit/task/run_loop.h"
#include "kit/testing/fake_service_control_manager_win.h"
#include "kit/testing/scoped_log_capture.h"

namespace vpn {
namespace {

using kit::test_support::FakeServiceControlManager;

constexpr wchar_t kService[] = L"Probe";

class OrvaneWindowsServiceWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    baseline_workers_ =
        OrvaneWindowsServiceWatcher::GetLiveWorkerCountForTesting();
  }

  void AddService(DWORD state) {
    FakeServiceControlManager::Service service;
    service.current_state = state;
    scm_->AddService(kService, service);
  }

  // Workers end soon after they are released; nothing here waits for a
  // service, only for the pool to finish.
  void WaitForWorkersToEnd() {
    for (int i = 0; i < 500 && LiveWorkers() > 0; ++i) ::Sleep(10);
  }
  // Subscribes to the stop of kService, runs until the first callback and
  // until the workers have ended, and gives the number of callbacks.
  int CallbacksOfOneStopSubscription() {
    OrvaneWindowsServiceWatcher watcher(scm_);
    int calls = 0;
    kit::RunLoop loop;
    if (!watcher.Subscribe(kService, SERVICE_NOTIFY_STOPPED, [&](DWORD) {
          ++calls;
          loop.Quit();
        })) {
      ADD_FAILURE() << "the subscription failed";
      return 0;
    }
    loop.Run("test");
    WaitForWorkersToEnd();
    return calls;
  }

  int LiveWorkers() const {
    return OrvaneWindowsServiceWatcher::GetLiveWorkerCountForTesting() -
           baseline_workers_;
  }

  kit::MainThreadExecutor executor_{kit::MessagePumpType::kWindowsMessages};
  std::shared_ptr<FakeServiceControlManager> scm_ =
      std::make_shared<FakeServiceControlManager>();
  int baseline_workers_ = 0;
};

TEST_F(OrvaneWindowsServiceWatcherTest, AMissingServiceFailsAndStartsNoWorker) {
  OrvaneWindowsServiceWatcher watcher(scm_);
  EXPECT_FALSE(watcher.Subscribe(kService, SERVICE_NOTIFY_STOPPED,
                                 [](DWORD) { ADD_FAILURE(); }));
  EXPECT_FALSE(watcher.IsSubscribed());
  EXPECT_EQ(LiveWorkers(), 0);
  EXPECT_EQ(scm_->pending_notification_count(), 0u);
}

TEST_F(OrvaneWindowsServiceWatcherTest,
       AStopIsReportedOnceOnTheOwnersThreadWithTheMask) {
  AddService(SERVICE_RUNNING);
  OrvaneWindowsServiceWatcher watcher(scm_);
  int calls = 0;
  DWORD reported_mask = 0;
  DWORD callback_thread = 0;
  kit::RunLoop loop;
  ASSERT_TRUE(
      watcher.Subscribe(kService, SERVICE_NOTIFY_STOPPED, [&](DWORD mask) {
        ++calls;
        reported_mask = mask;
        callback_thread = ::GetCurrentThreadId();
        loop.Quit();
      }));
  EXPECT_TRUE(watcher.IsSubscribed());
  EXPECT_EQ(watcher.GetWatchedServiceName(), kService);
  scm_->SetState(kService, SERVICE_STOPPED);
  loop.Run("test");
  WaitForWorkersToEnd();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(reported_mask, static_cast<DWORD>(SERVICE_NOTIFY_STOPPED));
  EXPECT_EQ(callback_thread, ::GetCurrentThreadId());
  EXPECT_FALSE(watcher.IsSubscribed());
  EXPECT_EQ(LiveWorkers(), 0);
}

TEST_F(OrvaneWindowsServiceWatcherTest,
       AServiceAlreadyInTheMaskCallsBackAtOnce) {
  AddService(SERVICE_STOPPED);
  EXPECT_EQ(CallbacksOfOneStopSubscription(), 1);
  EXPECT_EQ(LiveWorkers(), 0);
}

TEST_F(OrvaneWindowsServiceWatcherTest, AFailedRegistrationStillCallsBackOnce) {
  AddService(SERVICE_RUNNING);
  scm_->Fail(FakeServiceControlManager::Operation::kNotifyStatusChange,
             ERROR_ACCESS_DENIED);
  kit::test_support::ScopedLogCapture log(-1);
  EXPECT_EQ(CallbacksOfOneStopSubscription(), 1);
  EXPECT_EQ(LiveWorkers(), 0);
  const std::vector<std::string> lines = log.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "Unable to subscribe for service notifications:" +
                           kit::SystemErrorText(ERROR_ACCESS_DENIED)),
            1)
      << log.text();
}

TEST_F(OrvaneWindowsServiceWatcherTest, TheOwnerRearmsForTheNextChange) {
  AddService(SERVICE_RUNNING);
  OrvaneWindowsServiceWatcher watcher(scm_);
  int calls = 0;
  std::unique_ptr<kit::RunLoop> loop = std::make_unique<kit::RunLoop>();
  ASSERT_TRUE(watcher.Subscribe(
      kService, SERVICE_NOTIFY_STOPPED | SERVICE_NOTIFY_RUNNING, [&](DWORD) {
        ++calls;
        loop->Quit();
      }));
  // Already running: the first arming reports at once.
  loop->Run("test");
  scm_->SetState(kService, SERVICE_STOP_PENDING);
  watcher.StartWatching();
  loop = std::make_unique<kit::RunLoop>();
  scm_->SetState(kService, SERVICE_STOPPED);
  loop->Run("test");
  WaitForWorkersToEnd();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(LiveWorkers(), 0);
}

TEST_F(OrvaneWindowsServiceWatcherTest,
       RearmingAndDestroyingReleaseEveryWaitingWorker) {
  AddService(SERVICE_RUNNING);
  {
    OrvaneWindowsServiceWatcher watcher(scm_);
    ASSERT_TRUE(watcher.Subscribe(kService, SERVICE_NOTIFY_STOPPED,
                                  [](DWORD) { ADD_FAILURE(); }));
    watcher.StartWatching();
    watcher.StartWatching();
  }
  WaitForWorkersToEnd();
  EXPECT_EQ(LiveWorkers(), 0);
  // Each worker closed its own handle, which cancelled its registration.
  EXPECT_EQ(scm_->pending_notification_count(), 0u);
  EXPECT_EQ(scm_->open_handle_count(), 0u);
  // A change now reaches nobody.
  scm_->SetState(kService, SERVICE_STOPPED);
  kit::RunLoop().RunUntilIdle();
}

}  // namespace
}  // namespace vpn
