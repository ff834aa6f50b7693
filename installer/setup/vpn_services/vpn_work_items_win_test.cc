#include "installer/setup/vpn_services/vpn_work_items_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/setup/vpn_services/vpn_helper_service_win.h"
#include "installer/setup/vpn_services/vpn_services_removal_win.h"
#include "installer/setup/vpn_services/wireguard_service_win.h"
#include "installer/util/work_items/work_item_list_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/testing/fake_service_control_manager_win.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/guid_string.h"
#include "kit/win/registry_key.h"
#include "kit/win/service_control_manager.h"
#include "vpn/common/testing/vpn_names_lock_win.h"
#include "vpn/common/vpn_helper_service_names.h"
#include "vpn/common/vpn_service_identity.h"
#include "vpn/common/vpn_service_storage_win.h"

namespace installer {
namespace {

using kit::test_support::FakeServiceControlManager;

constexpr wchar_t kRunKeyPath[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

void DeleteMachineKey(const std::wstring& path) {
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    kit::RegistryKey key(HKEY_LOCAL_MACHINE, path, KEY_ALL_ACCESS | view);
    if (key.Valid()) key.DeleteKeyAndSubkeys();
  }
}

// Every machine value the VPN services' setup steps write under the
// channel's names; the names lock keeps other test programs away from them.
void RemoveVpnMachineState() {
  DeleteMachineKey(vpn::GetVpnOneTimeCleanupPath());
  DeleteMachineKey(vpn::GetVpnHelperServiceStoragePath());
  DeleteMachineKey(vpn::GetVpnStorageKeyPath());
  // The COM registration the tunnel program's service item writes.
  const std::wstring clsid = kit::GuidToString(vpn::GetWireguardServiceClsid());
  DeleteMachineKey(L"Software\\Classes\\CLSID\\" + clsid);
  DeleteMachineKey(L"Software\\Classes\\AppID\\" + clsid);
  for (const GUID& iid :
       {vpn::kWireguardManagerIid, vpn::kWireguardManager2Iid}) {
    DeleteMachineKey(L"Software\\Classes\\Interface\\" +
                     kit::GuidToString(iid));
    DeleteMachineKey(L"Software\\Classes\\TypeLib\\" + kit::GuidToString(iid));
  }
  kit::RegistryKey run(HKEY_LOCAL_MACHINE, kRunKeyPath, KEY_WRITE);
  if (run.Valid()) run.DeleteValue(vpn::GetWireguardServiceName());
}

class VpnWorkItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"", /*system_level=*/true);
    RemoveVpnMachineState();
    target_ = scratch_.path().Append(L"Application");
  }
  void TearDown() override { RemoveVpnMachineState(); }

  void SetMarker(std::optional<DWORD> ran) {
    kit::RegistryKey marker;
    ASSERT_EQ(marker.Create(HKEY_LOCAL_MACHINE, vpn::GetVpnOneTimeCleanupPath(),
                            KEY_ALL_ACCESS),
              ERROR_SUCCESS);
    if (ran) {
      ASSERT_EQ(marker.WriteDwordValue(L"ran", *ran), ERROR_SUCCESS);
    }
  }
  std::optional<DWORD> Marker() const {
    kit::RegistryKey marker(HKEY_LOCAL_MACHINE, vpn::GetVpnOneTimeCleanupPath(),
                            KEY_READ);
    DWORD ran = 0;
    if (marker.ReadDwordValue(L"ran", &ran) != ERROR_SUCCESS) return {};
    return ran;
  }
  void AddService(const std::wstring& name, const std::wstring& program) {
    FakeServiceControlManager::Service service;
    service.binary_path = L"\"" + program + L"\"";
    scm_.AddService(name, service);
  }
  void AddBothServices(const kit::PathName& version_dir) {
    AddService(vpn::GetVpnHelperServiceName(),
               GetVpnHelperServiceExecutablePath(version_dir).value());
    AddService(vpn::GetWireguardServiceName(),
               GetWireguardServiceExecutablePath(version_dir).value());
  }
  std::wstring ProgramOf(const std::wstring& name) const {
    const FakeServiceControlManager::Service* service = scm_.Find(name);
    return service ? service->binary_path : L"(missing)";
  }
  std::wstring RunValue() const {
    kit::RegistryKey run(HKEY_LOCAL_MACHINE, kRunKeyPath, KEY_READ);
    std::wstring value = L"(missing)";
    run.ReadValue(vpn::GetWireguardServiceName(), &value);
    return value;
  }
  kit::PathName VersionDir(const wchar_t* version) const {
    return target_.Append(version);
  }
  std::unique_ptr<WorkItemList> BuildList(const char* current,
                                          const char* next) {
    auto list = WorkItem::CreateWorkItemList();
    AddVpnWorkItems(target_, kit::VersionNumber(current),
                    kit::VersionNumber(next), list.get());
    return list;
  }

  vpn::test_support::VpnNamesLock names_lock_;
  kit::test_support::ScratchDir scratch_;
  kit::PathName target_;
  FakeServiceControlManager scm_;
  kit::ScopedServiceControlManagerOverride scm_override_{
      [this] { return scm_.NewClient(); }};
};

struct MarkerCase {
  const char* name;
  // Unset: no "ran" value; a string "1" stands for one that is no number.
  std::optional<DWORD> ran;
  bool string_value;
  bool cleanup_due;
};

class OneTimeCleanupTest : public VpnWorkItemsTest,
                           public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(OneTimeCleanupTest,
       RunsUnlessTheMarkerReadsOneAndThenReinstallsNothing) {
  const MarkerCase& c = GetParam();
  SetMarker(c.ran);
  if (c.string_value) {
    kit::RegistryKey marker(HKEY_LOCAL_MACHINE, vpn::GetVpnOneTimeCleanupPath(),
                            KEY_WRITE);
    ASSERT_EQ(marker.WriteValue(L"ran", std::wstring_view(L"1")),
              ERROR_SUCCESS);
  }
  AddBothServices(VersionDir(L"1.0.0.0"));

  auto list = BuildList("1.0.0.0", "2.0.0.0");
  if (c.cleanup_due) {
    // Deleted and marked while the list was only being built.
    EXPECT_EQ(ProgramOf(vpn::GetVpnHelperServiceName()), L"(missing)");
    EXPECT_EQ(Marker(), 1u);
  }
  ASSERT_TRUE(list->Do());
  if (c.cleanup_due) {
    EXPECT_EQ(ProgramOf(vpn::GetWireguardServiceName()), L"(missing)");
    list->Rollback();
    EXPECT_EQ(ProgramOf(vpn::GetWireguardServiceName()), L"(missing)");
    EXPECT_EQ(ProgramOf(vpn::GetVpnHelperServiceName()), L"(missing)");
    EXPECT_EQ(Marker(), 1u);
  } else {
    EXPECT_EQ(
        ProgramOf(vpn::GetWireguardServiceName()),
        L"\"" +
            GetWireguardServiceExecutablePath(VersionDir(L"2.0.0.0")).value() +
            L"\"");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneTimeCleanupTest,
    ::testing::Values(MarkerCase{"NoMarker", std::nullopt, false, true},
                      MarkerCase{"Zero", 0u, false, true},
                      MarkerCase{"NotANumber", std::nullopt, true, true},
                      MarkerCase{"One", 1u, false, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(VpnWorkItemsTest, TheCleanupRunsOnceOnly) {
  AddBothServices(VersionDir(L"1.0.0.0"));
  auto first = BuildList("1.0.0.0", "2.0.0.0");
  ASSERT_TRUE(first->Do());
  EXPECT_EQ(scm_.service_count(), 0u);

  AddBothServices(VersionDir(L"2.0.0.0"));
  auto second = BuildList("2.0.0.0", "3.0.0.0");
  EXPECT_EQ(scm_.service_count(), 2u);
  ASSERT_TRUE(second->Do());
  EXPECT_EQ(
      ProgramOf(vpn::GetVpnHelperServiceName()),
      L"\"" + VersionDir(L"3.0.0.0").Append(L"netwarden.exe").value() + L"\"");
}

// What the service manager is given is read by Windows itself; every byte is
// pinned.
TEST_F(VpnWorkItemsTest, AnUpdateMovesBothServicesAndItsRollbackMovesThemBack) {
  SetMarker(1);
  AddBothServices(VersionDir(L"1.0.0.0"));
  const std::wstring wireguard = vpn::GetWireguardServiceName();
  const std::wstring helper = vpn::GetVpnHelperServiceName();

  auto list = BuildList("1.0.0.0", "2.0.0.0");
  ASSERT_TRUE(list->Do());

  const std::wstring new_tunnelkeep =
      VersionDir(L"2.0.0.0")
          .Append(L"OrvaneVpnWireguardService\\tunnelkeep.exe")
          .value();
  EXPECT_EQ(ProgramOf(wireguard), L"\"" + new_tunnelkeep + L"\"");
  EXPECT_EQ(
      ProgramOf(helper),
      L"\"" + VersionDir(L"2.0.0.0").Append(L"netwarden.exe").value() + L"\"");
  const FakeServiceControlManager::Service* tunnel = scm_.Find(wireguard);
  EXPECT_EQ(tunnel->sid_type, 1u);
  EXPECT_EQ(tunnel->description, L"WireGuard client code for Orvane VPN");
  EXPECT_EQ(tunnel->start_type, static_cast<DWORD>(SERVICE_DEMAND_START));
  EXPECT_EQ(RunValue(), L"\"" + new_tunnelkeep + L"\" --interactive");

  const FakeServiceControlManager::Service* dns = scm_.Find(helper);
  ASSERT_TRUE(dns->failure_actions);
  EXPECT_EQ(dns->failure_actions->reset_period, 0u);
  ASSERT_EQ(dns->failure_actions->actions.size(), 3u);
  const SC_ACTION_TYPE types[] = {SC_ACTION_RESTART, SC_ACTION_RESTART,
                                  SC_ACTION_NONE};
  // The shared helper gives the last action, which does nothing, a delay too.
  const DWORD delays[] = {1, 1, 1};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(dns->failure_actions->actions[i].Type, types[i]) << i;
    EXPECT_EQ(dns->failure_actions->actions[i].Delay, delays[i]) << i;
  }
  // "OrvaneVPN" and the channel's word, in UTF-16 with one NUL more.
  std::wstring data;
  for (wchar_t c : vpn::GetVpnEntryNameWide()) {
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    data += kHex[(c >> 4) & 0xF];
    data += kHex[c & 0xF];
    data += L"00";
  }
  EXPECT_EQ(dns->triggers,
            L"20/1/{FBCFAC3F-8459-419F-8E48-1F0B49CDB85E} 2:" + data + L"0000");

  list->Rollback();
  EXPECT_EQ(
      ProgramOf(wireguard),
      L"\"" +
          GetWireguardServiceExecutablePath(VersionDir(L"1.0.0.0")).value() +
          L"\"");
  EXPECT_EQ(
      ProgramOf(helper),
      L"\"" + VersionDir(L"1.0.0.0").Append(L"netwarden.exe").value() + L"\"");
}

TEST_F(VpnWorkItemsTest, AServiceThatIsNotInstalledIsNotInstalledByAnUpdate) {
  SetMarker(1);
  auto list = BuildList("1.0.0.0", "2.0.0.0");
  ASSERT_TRUE(list->Do());
  EXPECT_EQ(scm_.service_count(), 0u);
  EXPECT_EQ(RunValue(), L"(missing)");
}

struct SettingFailureCase {
  const char* name;
  FakeServiceControlManager::Operation operation;
  bool helper;  // else the tunnel program's service
};

class SettingFailureTest
    : public VpnWorkItemsTest,
      public ::testing::WithParamInterface<SettingFailureCase> {};

TEST_P(SettingFailureTest, FailsTheReinstallAndSoTheInstall) {
  const SettingFailureCase& c = GetParam();
  SetMarker(1);
  AddBothServices(VersionDir(L"1.0.0.0"));
  scm_.Fail(c.operation, ERROR_CALL_NOT_IMPLEMENTED);
  if (c.helper) {
    EXPECT_FALSE(InstallVpnHelperService(VersionDir(L"2.0.0.0")));
  } else {
    EXPECT_FALSE(InstallWireguardService(VersionDir(L"2.0.0.0")));
    EXPECT_EQ(RunValue(), L"(missing)");
  }
  scm_.Fail(c.operation, ERROR_CALL_NOT_IMPLEMENTED);
  auto list = BuildList("1.0.0.0", "2.0.0.0");
  EXPECT_FALSE(list->Do());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingFailureTest,
    ::testing::Values(
        SettingFailureCase{
            "SidType", FakeServiceControlManager::Operation::kSetServiceSidType,
            false},
        SettingFailureCase{
            "FailureActions",
            FakeServiceControlManager::Operation::kSetFailureActions, true},
        SettingFailureCase{
            "Trigger", FakeServiceControlManager::Operation::kSetTriggerInfo,
            true}),
    [](const auto& info) { return info.param.name; });

TEST(VpnConnectionTriggerDataTest, IsTwoBytesPerCharacterAndTwoMore) {
  for (const std::wstring& name :
       {std::wstring(), std::wstring(L"A"), std::wstring(L"OrvaneVPNBeta")}) {
    const std::vector<BYTE> data = VpnConnectionTriggerData(name);
    ASSERT_EQ(data.size(), 2 * name.size() + 2) << name.size();
    EXPECT_EQ(data[data.size() - 1], 0);
    EXPECT_EQ(data[data.size() - 2], 0);
  }
  EXPECT_EQ(VpnConnectionTriggerData(L"\x0141z"),
            (std::vector<BYTE>{0x41, 0x01, 0x7A, 0x00, 0x00, 0x00}));
}

// A running service keeps its program's files open, so it is stopped before
// it is deleted.
TEST_F(VpnWorkItemsTest, RemovalStopsRunningServicesBeforeDeletingThem) {
  AddBothServices(VersionDir(L"1.0.0.0"));
  scm_.SetState(vpn::GetVpnHelperServiceName(), SERVICE_RUNNING);
  scm_.SetState(vpn::GetWireguardServiceName(), SERVICE_RUNNING);
  SetMarker(1);
  ASSERT_EQ(RunValue(), L"(missing)");

  RemoveVpnServicesAndTray();

  EXPECT_EQ(scm_.service_count(), 0u);
  std::vector<std::wstring> stops_and_deletions;
  for (const std::wstring& line : scm_.journal()) {
    if (line.rfind(L"ControlService", 0) == 0 ||
        line.rfind(L"DeleteService", 0) == 0) {
      stops_and_deletions.push_back(line);
    }
  }
  EXPECT_EQ(stops_and_deletions,
            (std::vector<std::wstring>{L"ControlService 1", L"DeleteService",
                                       L"ControlService 1", L"DeleteService"}));
}

}  // namespace
}  // namespace installer
