#include "installer/util/shell/install_beacon_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "install_modes/install_modes.h"
#include "install_modes/testing/install_details_for_test.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/shell/testing/scoped_shell_keys_win.h"
#include "kit/testing/fake_registry_api_win.h"
#include "kit/win/registry_key.h"
#include "kit/win/user_sid.h"

namespace installer {
namespace {

int64_t Now() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  return static_cast<int64_t>(
      ((static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime) /
      10);
}

// The beacon's value, or -1 when it has none.
int64_t Read(HKEY root, const std::wstring& key_path,
             const std::wstring& value_name) {
  const kit::RegistryKey key(root, key_path, KEY_QUERY_VALUE | KEY_WOW64_32KEY);
  uint64_t value = 0;
  if (!key.Valid() || key.ReadQwordValue(value_name, &value) != ERROR_SUCCESS) {
    return -1;
  }
  return static_cast<int64_t>(value);
}

void Write(HKEY root, const std::wstring& key_path,
           const std::wstring& value_name, uint64_t value) {
  kit::RegistryKey key;
  ASSERT_EQ(key.Create(root, key_path, KEY_SET_VALUE | KEY_WOW64_32KEY),
            ERROR_SUCCESS);
  ASSERT_EQ(key.WriteQwordValue(value_name, value), ERROR_SUCCESS);
}

class InstallBeaconTest : public testing::Test {
 protected:
  test_support::ScopedShellKeys keys_{L"kestrav.exe", {}};
};

TEST_F(InstallBeaconTest, PlaceFollowsScopeAndLevel) {
  std::wstring sid;
  ASSERT_TRUE(kit::GetCurrentUserSidString(&sid));
  struct Case {
    bool system_level;
    InstallBeacon::Scope scope;
    HKEY root;
    std::wstring key_path;
    std::wstring value_name;
  };
  const Case cases[] = {
      {false, InstallBeacon::Scope::PerUser, HKEY_CURRENT_USER,
       GetClientStateKeyPath(), L"LastWasDefault"},
      {false, InstallBeacon::Scope::PerInstall, HKEY_CURRENT_USER,
       GetClientStateKeyPath(), L"LastWasDefault"},
      {true, InstallBeacon::Scope::PerUser, HKEY_LOCAL_MACHINE,
       GetClientStateMediumKeyPath() + L"\\LastWasDefault", sid},
      {true, InstallBeacon::Scope::PerInstall, HKEY_LOCAL_MACHINE,
       GetClientStateKeyPath(), L"LastWasDefault"},
  };
  for (const Case& c : cases) {
    install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                   L"", c.system_level);
    InstallBeacon beacon(InstallBeacon::Kind::Last, c.scope);
    beacon.Initialize(kLastWasDefaultBeacon);
    EXPECT_EQ(beacon.root(), c.root);
    EXPECT_EQ(beacon.key_path(), c.key_path);
    EXPECT_EQ(beacon.value_name(), c.value_name);

    const int64_t before = Now();
    beacon.Update();
    const int64_t written = Read(c.root, c.key_path, c.value_name);
    EXPECT_GE(written, before) << c.system_level;
    EXPECT_LE(written, Now()) << c.system_level;
    beacon.Remove();
    EXPECT_EQ(Read(c.root, c.key_path, c.value_name), -1);
  }
}

TEST_F(InstallBeaconTest, FirstKeepsItsValueAndLastIsOverwritten) {
  const std::wstring key_path = GetClientStateKeyPath();
  for (const auto kind :
       {InstallBeacon::Kind::First, InstallBeacon::Kind::Last}) {
    InstallBeacon beacon(kind, InstallBeacon::Scope::PerUser);
    beacon.Initialize(kFirstNotDefaultBeacon);
    Write(HKEY_CURRENT_USER, key_path, kFirstNotDefaultBeacon, 5);
    beacon.Update();
    const int64_t value =
        Read(HKEY_CURRENT_USER, key_path, kFirstNotDefaultBeacon);
    if (kind == InstallBeacon::Kind::First) {
      EXPECT_EQ(value, 5);
    } else {
      EXPECT_GT(value, 5);
    }
  }
}

TEST_F(InstallBeaconTest, UnreachableKeyChangesNothing) {
  InstallBeacon beacon(InstallBeacon::Kind::Last,
                       InstallBeacon::Scope::PerInstall);
  beacon.Initialize(kLastOsUpgradeBeacon);
  Write(HKEY_CURRENT_USER, GetClientStateKeyPath(), kLastOsUpgradeBeacon, 7);
  kit::test_support::FakeRegistryApi registry;
  kit::ScopedRegistryApiOverride use(&registry);
  registry.AddFault(
      {.call = kit::test_support::FakeRegistryApi::Call::kCreateKey});
  beacon.Update();
  registry.AddFault(
      {.call = kit::test_support::FakeRegistryApi::Call::kOpenKey});
  beacon.Remove();
  EXPECT_EQ(registry.pending_faults(), 0u);
  EXPECT_EQ(
      Read(HKEY_CURRENT_USER, GetClientStateKeyPath(), kLastOsUpgradeBeacon),
      7);
}

TEST_F(InstallBeaconTest, OsUpgradeBeaconLivesInClientState) {
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 L"", true);
  const int64_t before = Now();
  UpdateLastOsUpgradeBeacon();
  EXPECT_GE(Read(HKEY_LOCAL_MACHINE, GetClientStateKeyPath(), L"LastOsUpgrade"),
            before);
}

}  // namespace
}  // namespace installer
