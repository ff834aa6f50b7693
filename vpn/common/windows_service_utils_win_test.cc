#include "vpn/common/windows_service_utils_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/testing/fake_service_control_manager_win.h"
#include "kit/testing/scoped_log_capture.h"
#include "kit/testing/scoped_test_service_win.h"

namespace vpn {
namespace {

using kit::test_support::FakeServiceControlManager;
using Operation = FakeServiceControlManager::Operation;

TEST(HResultFromLastErrorTest, MapsTheLastError) {
  const struct {
    DWORD last_error;
    HRESULT result;
  } kRows[] = {
      {ERROR_ACCESS_DENIED, static_cast<HRESULT>(0x80070005)},
      {0, E_FAIL},
      {ERROR_SERVICE_DOES_NOT_EXIST, static_cast<HRESULT>(0x80070424)},
      {static_cast<DWORD>(E_OUTOFMEMORY), E_OUTOFMEMORY},
      {0x80004001, static_cast<HRESULT>(0x80004001)},
      // Only the low 16 bits of a positive value are a Win32 code.
      {0x00012345, static_cast<HRESULT>(0x80072345)},
      // A positive value with a zero low half is still a failure.
      {0x00010000, static_cast<HRESULT>(0x80070000)},
      {0x7FFF0000, static_cast<HRESULT>(0x80070000)},
      {0x7FFFFFFF, static_cast<HRESULT>(0x8007FFFF)},
      {0x80000000, static_cast<HRESULT>(0x80000000)},
  };
  for (const auto& row : kRows) {
    ::SetLastError(row.last_error);
    EXPECT_EQ(HResultFromLastError(), row.result) << row.last_error;
  }
}

FakeServiceControlManager::Service InState(DWORD state) {
  FakeServiceControlManager::Service service;
  service.current_state = state;
  return service;
}

TEST(GetWindowsServiceStatusTest, ReportsTheStateOrNoneAndClosesBothHandles) {
  const struct {
    const char* what;
    bool exists;
    std::optional<Operation> failing;
    std::optional<DWORD> expected;
  } kRows[] = {
      {"stopped", true, std::nullopt, SERVICE_STOPPED},
      {"running", true, std::nullopt, SERVICE_RUNNING},
      {"missing", false, std::nullopt, std::nullopt},
      {"manager refused", true, Operation::kOpenManager, std::nullopt},
      {"service refused", true, Operation::kOpenService, std::nullopt},
      {"query failed", true, Operation::kQueryStatus, std::nullopt},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.what);
    FakeServiceControlManager scm;
    if (row.exists) {
      scm.AddService(L"Probe", InState(row.expected.value_or(SERVICE_RUNNING)));
    }
    if (row.failing) scm.Fail(*row.failing, ERROR_ACCESS_DENIED, true);
    EXPECT_EQ(GetWindowsServiceStatus(scm, L"Probe"), row.expected);
    EXPECT_EQ(IsWindowsServiceRunning(scm, L"Probe"),
              row.expected == SERVICE_RUNNING);
    EXPECT_EQ(scm.open_handle_count(), 0u);
  }
}

TEST(GetWindowsServiceStatusTest,
     AManagerThatWillNotOpenIsLoggedWithItsHResult) {
  FakeServiceControlManager scm;
  scm.AddService(L"Probe", InState(SERVICE_RUNNING));
  scm.Fail(Operation::kOpenManager, ERROR_ACCESS_DENIED);
  kit::test_support::ScopedLogCapture log(kit::LOG_VERBOSE);
  EXPECT_EQ(GetWindowsServiceStatus(scm, L"Probe"), std::nullopt);
  EXPECT_EQ(log.text(),
            "::OpenSCManager failed. service_name: Probe, error: 80070005\n");
}

TEST(GetWindowsServiceStatusTest, TheSystemKnowsNoSuchService) {
  EXPECT_EQ(GetWindowsServiceStatus(L"KestravTestNoSuchService"), std::nullopt);
  EXPECT_FALSE(IsWindowsServiceRunning(L"KestravTestNoSuchService"));
}

// The test service program in each of its ways, as the system reports it.
TEST(GetWindowsServiceStatusTest, ReadsTheSystemsStates) {
  const std::wstring base =
      L"KestravTestStatus" + std::to_wstring(::GetCurrentProcessId());
  {
    kit::test_support::ScopedTestService service(
        KESTRAV_TEST_SERVICE, base + L"Pending", L"--start-pending");
    ASSERT_TRUE(service.installed());
    EXPECT_EQ(GetWindowsServiceStatus(service.name()), SERVICE_STOPPED);
    ASSERT_TRUE(service.StartAndWaitFor(SERVICE_START_PENDING));
    EXPECT_EQ(GetWindowsServiceStatus(service.name()), SERVICE_START_PENDING);
    EXPECT_FALSE(IsWindowsServiceRunning(service.name()));
  }
  {
    kit::test_support::ScopedTestService service(
        KESTRAV_TEST_SERVICE, base + L"Stubborn", L"--ignore-stop");
    ASSERT_TRUE(service.StartAndWaitFor(SERVICE_RUNNING));
    EXPECT_TRUE(IsWindowsServiceRunning(service.name()));
    service.Stop();
    EXPECT_FALSE(service.WaitFor(SERVICE_STOPPED, 50));
    EXPECT_TRUE(IsWindowsServiceRunning(service.name()));
  }
  {
    kit::test_support::ScopedTestService service(
        KESTRAV_TEST_SERVICE, base + L"Slow", L"--stop-delay=300");
    ASSERT_TRUE(service.StartAndWaitFor(SERVICE_RUNNING));
    ASSERT_TRUE(service.Stop());
    EXPECT_TRUE(service.WaitFor(SERVICE_STOP_PENDING));
    EXPECT_TRUE(service.WaitFor(SERVICE_STOPPED));
    EXPECT_EQ(GetWindowsServiceStatus(service.name()), SERVICE_STOPPED);
  }
}

// The system's manager may accept the record without storing it, so the
// record itself is checked as the manager received it.
TEST(SetServiceFailActionsTest, RestartsTwiceAtOnceThenStaysDown) {
  FakeServiceControlManager scm;
  scm.AddService(L"Probe", InState(SERVICE_STOPPED));
  kit::ServiceHandle service(
      &scm, scm.OpenExisting(nullptr, L"Probe", SERVICE_ALL_ACCESS));
  ASSERT_TRUE(SetServiceFailActions(scm, service.get()));
  const auto& record = scm.Find(L"Probe")->failure_actions;
  ASSERT_TRUE(record);
  EXPECT_EQ(record->reset_period, 0u);
  EXPECT_EQ(record->reboot_message, L"");
  EXPECT_EQ(record->command, L"");
  ASSERT_EQ(record->actions.size(), 3u);
  const SC_ACTION_TYPE kTypes[] = {SC_ACTION_RESTART, SC_ACTION_RESTART,
                                   SC_ACTION_NONE};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(record->actions[i].Type, kTypes[i]);
    EXPECT_EQ(record->actions[i].Delay, 1u);
  }
}

TEST(SetServiceFailActionsTest, AFailedCallIsReported) {
  FakeServiceControlManager scm;
  scm.AddService(L"Probe", InState(SERVICE_STOPPED));
  kit::ServiceHandle service(
      &scm, scm.OpenExisting(nullptr, L"Probe", SERVICE_ALL_ACCESS));
  scm.Fail(Operation::kSetFailureActions, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(SetServiceFailActions(scm, service.get()));
  EXPECT_FALSE(scm.Find(L"Probe")->failure_actions);
}

}  // namespace
}  // namespace vpn
