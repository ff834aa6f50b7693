#include "kit/testing/recording_service_control_manager_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/fake_service_control_manager_win.h"

namespace kit::test_support {
namespace {

// The three settings are recorded under the service's name and never reach the
// target; everything else does.
TEST(RecordingServiceControlManagerTest, RecordsWhatWineCannotSetAndForwards) {
  FakeServiceControlManager target;
  std::vector<std::wstring> seen;
  RecordingServiceControlManager scm(
      target.NewClient(),
      [&seen](const std::wstring& line) { seen.push_back(line); });
  ServiceHandle manager(&scm, scm.OpenManager(SC_MANAGER_ALL_ACCESS));
  ServiceHandle created(
      &scm, scm.Create(manager.get(), L"Probe", L"Probe", SERVICE_ALL_ACCESS,
                       SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START,
                       SERVICE_ERROR_NORMAL, L"probe.exe", nullptr));
  ASSERT_TRUE(created.is_valid());
  EXPECT_TRUE(
      scm.SetServiceSidType(created.get(), SERVICE_SID_TYPE_UNRESTRICTED));
  ServiceHandle opened(
      &scm, scm.OpenExisting(manager.get(), L"probe", SERVICE_ALL_ACCESS));
  SC_ACTION actions[] = {{SC_ACTION_RESTART, 1}, {SC_ACTION_NONE, 7}};
  SERVICE_FAILURE_ACTIONSW record = {};
  record.dwResetPeriod = 3;
  record.cActions = 2;
  record.lpsaActions = actions;
  EXPECT_TRUE(scm.SetFailureActions(opened.get(), record));
  GUID subtype = {0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
  BYTE data[] = {0x41, 0x00, 0xFF};
  ServiceTriggerDataItem item = {SERVICE_TRIGGER_DATA_TYPE_STRING, 3, data};
  ServiceTrigger trigger = {SERVICE_TRIGGER_TYPE_CUSTOM,
                            kServiceTriggerActionServiceStart, &subtype, 1,
                            &item};
  EXPECT_TRUE(scm.SetTriggerInfo(opened.get(), {1, &trigger, nullptr}));

  const std::vector<std::wstring> expected = {
      L"SetServiceSidType Probe 1",
      L"SetFailureActions probe reset=3 reboot= command= actions=1/1,0/7",
      L"SetTriggerInfo probe "
      L"20/1/{01020304-0506-0708-090A-0B0C0D0E0F10} 2:4100ff"};
  EXPECT_EQ(scm.lines(), expected);
  EXPECT_EQ(seen, expected);
  const FakeServiceControlManager::Service* service = target.Find(L"Probe");
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->start_type, static_cast<DWORD>(SERVICE_AUTO_START));
  EXPECT_FALSE(service->sid_type);
  EXPECT_FALSE(service->failure_actions);
  EXPECT_FALSE(service->triggers);

  // A closed handle, or the manager's, names no service.
  const SC_HANDLE closed = opened.get();
  opened.reset();
  EXPECT_FALSE(scm.SetServiceSidType(closed, 1));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(scm.SetServiceSidType(manager.get(), 1));
  EXPECT_EQ(scm.lines().size(), 3u);
}

}  // namespace
}  // namespace kit::test_support
