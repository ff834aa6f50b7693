#include "kit/testing/fake_service_control_manager_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "kit/win/service_control_manager.h"

namespace kit::test_support {
namespace {

using StartBehavior = FakeServiceControlManager::StartBehavior;
using StopBehavior = FakeServiceControlManager::StopBehavior;

// Starting and stopping move each kind of service as the system would move
// the real one, and report what the system reports.
TEST(FakeServiceControlManagerTest, StartAndStopFollowTheServicesBehavior) {
  const struct {
    const char* what;
    StartBehavior start;
    StopBehavior stop;
    DWORD after_start;
    std::optional<DWORD> stop_error;  // none: STOP accepted
    DWORD after_stop;
  } kRows[] = {
      {"ordinary", StartBehavior::kRuns, StopBehavior::kStops, SERVICE_RUNNING,
       std::nullopt, SERVICE_STOPPED},
      {"refuses stop", StartBehavior::kRuns, StopBehavior::kRefuses,
       SERVICE_RUNNING, ERROR_SERVICE_CANNOT_ACCEPT_CTRL, SERVICE_RUNNING},
      {"never stops", StartBehavior::kRuns, StopBehavior::kNeverStops,
       SERVICE_RUNNING, std::nullopt, SERVICE_STOP_PENDING},
      {"stays pending", StartBehavior::kStaysPending, StopBehavior::kStops,
       SERVICE_START_PENDING, ERROR_SERVICE_CANNOT_ACCEPT_CTRL,
       SERVICE_START_PENDING},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.what);
    FakeServiceControlManager scm;
    FakeServiceControlManager::Service service;
    service.start_behavior = row.start;
    service.stop_behavior = row.stop;
    scm.AddService(L"Probe", service);
    ServiceHandle handle(
        &scm, scm.OpenExisting(nullptr, L"Probe", SERVICE_ALL_ACCESS));
    SERVICE_STATUS status = {};
    EXPECT_FALSE(scm.Control(handle.get(), SERVICE_CONTROL_STOP, &status));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SERVICE_NOT_ACTIVE));
    ASSERT_TRUE(scm.Start(handle.get(), 0, nullptr));
    EXPECT_EQ(scm.Find(L"Probe")->current_state, row.after_start);
    EXPECT_FALSE(scm.Start(handle.get(), 0, nullptr));
    EXPECT_EQ(::GetLastError(),
              static_cast<DWORD>(ERROR_SERVICE_ALREADY_RUNNING));
    const BOOL stopped =
        scm.Control(handle.get(), SERVICE_CONTROL_STOP, &status);
    if (row.stop_error) {
      EXPECT_FALSE(stopped);
      EXPECT_EQ(::GetLastError(), *row.stop_error);
    } else {
      EXPECT_TRUE(stopped);
    }
    EXPECT_EQ(status.dwCurrentState, row.after_stop);
    SERVICE_STATUS_PROCESS current = {};
    ASSERT_TRUE(scm.QueryStatus(handle.get(), &current));
    EXPECT_EQ(current.dwCurrentState, row.after_stop);
  }
}

TEST(FakeServiceControlManagerTest, InjectedErrorsFailTheirCallOnce) {
  FakeServiceControlManager scm;
  scm.AddService(L"Probe", {});
  ServiceHandle handle(&scm,
                       scm.OpenExisting(nullptr, L"Probe", SERVICE_ALL_ACCESS));
  using Operation = FakeServiceControlManager::Operation;
  scm.Fail(Operation::kStartService, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(scm.Start(handle.get(), 0, nullptr));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  scm.Fail(Operation::kSetServiceSidType, ERROR_INVALID_LEVEL);
  EXPECT_FALSE(
      scm.SetServiceSidType(handle.get(), SERVICE_SID_TYPE_UNRESTRICTED));
  EXPECT_FALSE(scm.Find(L"Probe")->sid_type);
  ASSERT_TRUE(
      scm.SetServiceSidType(handle.get(), SERVICE_SID_TYPE_UNRESTRICTED));
  EXPECT_EQ(scm.Find(L"Probe")->sid_type,
            static_cast<DWORD>(SERVICE_SID_TYPE_UNRESTRICTED));
  BYTE data[] = {0x41, 0x00};
  ServiceTriggerDataItem item = {SERVICE_TRIGGER_DATA_TYPE_STRING, 2, data};
  ServiceTrigger trigger = {SERVICE_TRIGGER_TYPE_CUSTOM,
                            kServiceTriggerActionServiceStart, nullptr, 1,
                            &item};
  scm.Fail(Operation::kSetTriggerInfo, ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(scm.SetTriggerInfo(handle.get(), {1, &trigger, nullptr}));
  EXPECT_FALSE(scm.Find(L"Probe")->triggers);
  ASSERT_TRUE(scm.SetTriggerInfo(handle.get(), {1, &trigger, nullptr}));
  EXPECT_EQ(scm.Find(L"Probe")->triggers, L"20/1/- 2:4100");
  scm.Fail(Operation::kNotifyStatusChange, ERROR_ACCESS_DENIED);
  SERVICE_NOTIFYW record = {};
  EXPECT_EQ(
      scm.NotifyStatusChange(handle.get(), SERVICE_NOTIFY_STOPPED, &record),
      static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(scm.pending_notification_count(), 0u);
}

void CALLBACK CountNotification(void* parameter) {
  ++*static_cast<int*>(static_cast<SERVICE_NOTIFYW*>(parameter)->pContext);
}

// As from the system: an APC to the registering thread, once, when the state
// is in the mask; closing the handle cancels what has not come yet.
TEST(FakeServiceControlManagerTest, NotificationsArriveAsApcsOnce) {
  FakeServiceControlManager scm;
  scm.AddService(L"Probe", {});
  scm.SetState(L"Probe", SERVICE_RUNNING);
  ServiceHandle handle(&scm,
                       scm.OpenExisting(nullptr, L"Probe", SERVICE_ALL_ACCESS));
  int calls = 0;
  SERVICE_NOTIFYW record = {};
  record.dwVersion = SERVICE_NOTIFY_STATUS_CHANGE;
  record.pfnNotifyCallback = &CountNotification;
  record.pContext = &calls;
  ASSERT_EQ(
      scm.NotifyStatusChange(handle.get(), SERVICE_NOTIFY_STOPPED, &record),
      static_cast<DWORD>(ERROR_SUCCESS));
  scm.SetState(L"Probe", SERVICE_STOP_PENDING);
  EXPECT_EQ(::SleepEx(0, TRUE), 0u);
  EXPECT_EQ(calls, 0);
  scm.SetState(L"Probe", SERVICE_STOPPED);
  EXPECT_EQ(calls, 0);  // not before an alertable wait
  EXPECT_EQ(::SleepEx(0, TRUE), static_cast<DWORD>(WAIT_IO_COMPLETION));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(record.dwNotificationTriggered,
            static_cast<DWORD>(SERVICE_NOTIFY_STOPPED));
  EXPECT_EQ(record.ServiceStatus.dwCurrentState,
            static_cast<DWORD>(SERVICE_STOPPED));
  scm.SetState(L"Probe", SERVICE_RUNNING);
  scm.SetState(L"Probe", SERVICE_STOPPED);
  EXPECT_EQ(::SleepEx(0, TRUE), 0u);
  EXPECT_EQ(calls, 1);

  scm.SetState(L"Probe", SERVICE_RUNNING);
  ASSERT_EQ(
      scm.NotifyStatusChange(handle.get(), SERVICE_NOTIFY_STOPPED, &record),
      static_cast<DWORD>(ERROR_SUCCESS));
  handle.reset();
  EXPECT_EQ(scm.pending_notification_count(), 0u);
  scm.SetState(L"Probe", SERVICE_STOPPED);
  EXPECT_EQ(::SleepEx(0, TRUE), 0u);
  EXPECT_EQ(calls, 1);
}

// The manager in force is the innermost override's, and the one before it
// again once that override ends.
TEST(ScopedServiceControlManagerOverrideTest, NestsAndRestoresThePrevious) {
  FakeServiceControlManager outer_scm;
  FakeServiceControlManager inner_scm;
  outer_scm.AddService(L"Outer", FakeServiceControlManager::Service());
  inner_scm.AddService(L"Inner", FakeServiceControlManager::Service());
  const auto opens = [](const wchar_t* name) {
    const std::unique_ptr<ServiceControlManager> scm =
        NewServiceControlManager();
    const ServiceHandle service(
        scm.get(), scm->OpenExisting(nullptr, name, SERVICE_QUERY_STATUS));
    return service.is_valid();
  };
  const ScopedServiceControlManagerOverride outer(
      [&] { return outer_scm.NewClient(); });
  {
    const ScopedServiceControlManagerOverride inner(
        [&] { return inner_scm.NewClient(); });
    EXPECT_TRUE(opens(L"Inner"));
    EXPECT_FALSE(opens(L"Outer"));
  }
  EXPECT_TRUE(opens(L"Outer"));
  EXPECT_FALSE(opens(L"Inner"));
}

}  // namespace
}  // namespace kit::test_support
