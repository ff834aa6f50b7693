#include "vpn/common/vpn_service_storage_win.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "install_modes/testing/registry_writer_win.h"
#include "kit/testing/fake_service_control_manager_win.h"
#include "vpn/common/testing/vpn_names_lock_win.h"
#include "vpn/common/vpn_service_identity.h"

namespace vpn {
namespace {

using install_modes::test_support::DeleteTree;
using install_modes::test_support::KeyExists;
using install_modes::test_support::WriteValue;
using kit::test_support::FakeServiceControlManager;

// The storage keys are the stable channel's real ones: the tests hold the
// VPN names lock and leave neither key behind.
class VpnServiceStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"");
    RemoveKeys();
  }
  void TearDown() override {
    RemoveKeys();
    install_modes::SetInstallDetails(nullptr);
  }
  static void RemoveKeys() {
    DeleteTree(HKEY_CURRENT_USER, GetVpnStorageKeyPath());
    DeleteTree(HKEY_LOCAL_MACHINE, GetVpnStorageKeyPath());
  }
  static void Store(HKEY root, const wchar_t* name, DWORD type,
                    const std::vector<uint8_t>& data) {
    ASSERT_TRUE(WriteValue(root, KEY_WOW64_64KEY, GetVpnStorageKeyPath(), name,
                           type, data.data(), static_cast<DWORD>(data.size())));
  }

 private:
  test_support::VpnNamesLock lock_;
};

TEST_F(VpnServiceStorageTest, KeyPathEndsInTheChannelsServiceName) {
  EXPECT_EQ(GetVpnStorageKeyPath(),
            L"Software\\OrvaneSoftware\\Vpn\\OrvaneVpnWireguardService");
}

// How the user values read back, from what the browser may have stored.
TEST_F(VpnServiceStorageTest, UserValuesReadByTypeAndSize) {
  enum class Stored { kNoKey, kNoValue, kValue };
  struct Row {
    const char* what;
    Stored stored;
    DWORD type;
    std::vector<uint8_t> data;
    bool flag;                  // as every boolean reads it
    std::optional<int> number;  // as ReadConnectionState reads it
  };
  const Row kRows[] = {
      {"no key", Stored::kNoKey, REG_NONE, {}, true, std::nullopt},
      {"no value", Stored::kNoValue, REG_NONE, {}, true, std::nullopt},
      {"dword 1", Stored::kValue, REG_DWORD, {1, 0, 0, 0}, true, 1},
      {"dword 0", Stored::kValue, REG_DWORD, {0, 0, 0, 0}, false, 0},
      {"dword 2", Stored::kValue, REG_DWORD, {2, 0, 0, 0}, false, 2},
      {"dword 9", Stored::kValue, REG_DWORD, {9, 0, 0, 0}, false, 9},
      {"binary 4 bytes 0", Stored::kValue, REG_BINARY, {0, 0, 0, 0}, false, 0},
      {"binary 4 bytes 1", Stored::kValue, REG_BINARY, {1, 0, 0, 0}, true, 1},
      {"binary 3 bytes",
       Stored::kValue,
       REG_BINARY,
       {0, 0, 0},
       true,
       std::nullopt},
      {"binary 8 bytes",
       Stored::kValue,
       REG_BINARY,
       {0, 0, 0, 0, 0, 0, 0, 0},
       true,
       std::nullopt},
      {"qword 0",
       Stored::kValue,
       REG_QWORD,
       {0, 0, 0, 0, 0, 0, 0, 0},
       true,
       std::nullopt},
      {"text \"1\"",
       Stored::kValue,
       REG_SZ,
       {'1', 0, 0, 0},
       true,
       std::nullopt},
      {"text \"0\"",
       Stored::kValue,
       REG_SZ,
       {'0', 0, 0, 0},
       true,
       std::nullopt},
  };
  const wchar_t* const kFlagNames[] = {L"EnableTrayIcon", L"WireGuardActive",
                                       L"AllowLanTraffic"};
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.what);
    RemoveKeys();
    if (row.stored != Stored::kNoKey) {
      ASSERT_TRUE(OpenVpnStorageKey(HKEY_CURRENT_USER, KEY_SET_VALUE));
    }
    if (row.stored == Stored::kValue) {
      for (const wchar_t* name : kFlagNames) {
        Store(HKEY_CURRENT_USER, name, row.type, row.data);
      }
      Store(HKEY_CURRENT_USER, L"ConnectionState", row.type, row.data);
    }
    EXPECT_EQ(IsTrayIconEnabled(), row.flag);
    EXPECT_EQ(IsWireGuardActive(), row.flag);
    EXPECT_EQ(IsLanTrafficAllowed(), row.flag);
    EXPECT_EQ(ReadConnectionState(), row.number);
  }
}

TEST_F(VpnServiceStorageTest, ReadingLeavesAnEmptyKeyBehind) {
  EXPECT_TRUE(IsWireGuardActive());
  EXPECT_TRUE(
      KeyExists(HKEY_CURRENT_USER, KEY_WOW64_64KEY, GetVpnStorageKeyPath()));
}

TEST_F(VpnServiceStorageTest, WrittenUserValuesReadBack) {
  SetTrayIconEnabled(false);
  EXPECT_FALSE(IsTrayIconEnabled());
  SetTrayIconEnabled(true);
  EXPECT_TRUE(IsTrayIconEnabled());
  WriteConnectionState(ConnectionState::CONNECT_FAILED);
  EXPECT_EQ(ReadConnectionState(), 5);
  WriteConnectionState(ConnectionState::CONNECTED);
  EXPECT_EQ(ReadConnectionState(), 0);
}

TEST_F(VpnServiceStorageTest, ConfigPathSavedReadAndEmptyIsNone) {
  EXPECT_EQ(GetLastUsedConfigPath(), std::nullopt);
  ASSERT_TRUE(SaveLastUsedConfigPath(kit::PathName(L"C:\\vpn\\tunnel.conf")));
  ASSERT_TRUE(GetLastUsedConfigPath());
  EXPECT_EQ(GetLastUsedConfigPath()->value(), L"C:\\vpn\\tunnel.conf");
  ASSERT_TRUE(SaveLastUsedConfigPath(kit::PathName(L"")));
  EXPECT_EQ(GetLastUsedConfigPath(), std::nullopt);
}

TEST_F(VpnServiceStorageTest, CounterCountsFromZeroAndResetDeletesIt) {
  auto counter = []() -> std::optional<DWORD> {
    std::optional<kit::RegistryKey> key =
        OpenVpnStorageKey(HKEY_LOCAL_MACHINE, KEY_QUERY_VALUE);
    DWORD value = 0;
    if (!key || key->ReadDwordValue(L"tunnel_launches_counter", &value) !=
                    ERROR_SUCCESS) {
      return std::nullopt;
    }
    return value;
  };
  IncrementTunnelLaunchesCounter();
  EXPECT_EQ(counter(), 1u);
  IncrementTunnelLaunchesCounter();
  EXPECT_EQ(counter(), 2u);
  ResetTunnelLaunchesCounter();
  EXPECT_EQ(counter(), std::nullopt);
  ResetTunnelLaunchesCounter();
  IncrementTunnelLaunchesCounter();
  EXPECT_EQ(counter(), 1u);
}

TEST_F(VpnServiceStorageTest, ConnectionStateNames) {
  const struct {
    int state;
    const char* name;
  } kRows[] = {
      {0, "CONNECTED"},
      {1, "DISCONNECTED"},
      {2, "CONNECTING"},
      {3, "DISCONNECTING"},
      {4, "CONNECT_NOT_ALLOWED"},
      {5, "CONNECT_FAILED"},
      {9, "Unknown ConnectionState value: 9"},
      {-1, "Unknown ConnectionState value: -1"},
  };
  for (const auto& row : kRows) {
    const auto state = static_cast<ConnectionState>(row.state);
    EXPECT_EQ(ConnectionStateToString(state), row.name);
    std::ostringstream out;
    out << state;
    EXPECT_EQ(out.str(), row.name);
  }
}

TEST_F(VpnServiceStorageTest, TunnelServiceRunsWhileStartPendingOrRunning) {
  const struct {
    std::optional<DWORD> state;  // none: no such service
    bool running;
  } kRows[] = {
      {SERVICE_START_PENDING, true}, {SERVICE_RUNNING, true},
      {SERVICE_STOPPED, false},      {SERVICE_STOP_PENDING, false},
      {std::nullopt, false},
  };
  for (const auto& row : kRows) {
    FakeServiceControlManager scm;
    if (row.state) {
      FakeServiceControlManager::Service service;
      service.current_state = *row.state;
      scm.AddService(GetWireguardTunnelServiceName(), service);
    }
    EXPECT_EQ(IsWireguardTunnelServiceRunning(scm), row.running)
        << (row.state ? *row.state : 0);
    EXPECT_EQ(scm.open_handle_count(), 0u);
  }
}

}  // namespace
}  // namespace vpn
