#include "vpn/common/vpn_helper_service_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "install_modes/install_details.h"
#include "install_modes/testing/install_details_for_test.h"

namespace vpn {
namespace {

using install_modes::Channel;

struct Row {
  size_t mode_index;
  const wchar_t* channel_text;
  Channel channel;
  const wchar_t* display_name;
  const wchar_t* service_name;
  const wchar_t* storage_path;
  const wchar_t* cleanup_path;
  const wchar_t* entry_name;
};

const Row kRows[] = {
    {install_modes::kStableIndex, L"a development build", Channel::UNKNOWN,
     L"Kestrav Vpn Service", L"KestravVpnService",
     L"Software\\OrvaneSoftware\\Orvane\\Vpn\\HelperServiceDevelopment",
     L"Software\\OrvaneSoftware\\Orvane\\Vpn\\OneTimeServiceCleanupDevelopment",
     L"OrvaneVPNDevelopment"},
    {install_modes::kNightlyIndex, L"nightly", Channel::CANARY,
     L"Kestrav Nightly Vpn Service", L"KestravNightlyVpnService",
     L"Software\\OrvaneSoftware\\Orvane\\Vpn\\HelperServiceNightly",
     L"Software\\OrvaneSoftware\\Orvane\\Vpn\\OneTimeServiceCleanupNightly",
     L"OrvaneVPNNightly"},
    {install_modes::kDevIndex, L"dev", Channel::DEV, L"Kestrav Dev Vpn Service",
     L"KestravDevVpnService",
     L"Software\\OrvaneSoftware\\Orvane\\Vpn\\HelperServiceDev",
     L"Software\\OrvaneSoftware\\Orvane\\Vpn\\OneTimeServiceCleanupDev",
     L"OrvaneVPNDev"},
    {install_modes::kBetaIndex, L"beta", Channel::BETA,
     L"Kestrav Beta Vpn Service", L"KestravBetaVpnService",
     L"Software\\OrvaneSoftware\\Orvane\\Vpn\\HelperServiceBeta",
     L"Software\\OrvaneSoftware\\Orvane\\Vpn\\OneTimeServiceCleanupBeta",
     L"OrvaneVPNBeta"},
    {install_modes::kStableIndex, L"", Channel::STABLE, L"Kestrav Vpn Service",
     L"KestravVpnService",
     L"Software\\OrvaneSoftware\\Orvane\\Vpn\\HelperService",
     L"Software\\OrvaneSoftware\\Orvane\\Vpn\\OneTimeServiceCleanup",
     L"OrvaneVPN"},
};

class VpnHelperServiceNamesTest : public ::testing::Test {
 protected:
  void TearDown() override { install_modes::SetInstallDetails(nullptr); }

  static void Use(const Row& row) {
    install_modes::test_support::UseInstallDetails(row.mode_index,
                                                   row.channel_text);
  }
};

TEST_F(VpnHelperServiceNamesTest, EveryChannelHasItsNamesAndKeys) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.entry_name);
    Use(row);
    EXPECT_EQ(GetVpnChannel(), row.channel);
    EXPECT_EQ(GetVpnHelperServiceDisplayName(), row.display_name);
    EXPECT_EQ(GetVpnHelperServiceName(), row.service_name);
    EXPECT_EQ(GetVpnHelperServiceDescription(),
              L"Protects Orvane VPN against DNS leaks with Smart Multi-Homed "
              L"Name Resolution when using IKEv2");
    EXPECT_EQ(GetVpnHelperServiceStoragePath(), row.storage_path);
    EXPECT_EQ(GetVpnOneTimeCleanupPath(), row.cleanup_path);
    EXPECT_EQ(GetVpnEntryNameWide(), row.entry_name);
  }
}

TEST_F(VpnHelperServiceNamesTest, TwoChannelsNeverShareAKeyOrEntry) {
  std::set<std::wstring> storage_paths, cleanup_paths, entry_names;
  for (const Row& row : kRows) {
    Use(row);
    EXPECT_TRUE(storage_paths.insert(GetVpnHelperServiceStoragePath()).second);
    EXPECT_TRUE(cleanup_paths.insert(GetVpnOneTimeCleanupPath()).second);
    EXPECT_TRUE(entry_names.insert(GetVpnEntryNameWide()).second);
  }
}

TEST_F(VpnHelperServiceNamesTest, TwoModesNeverShareAServiceName) {
  std::set<std::wstring> service_names;
  for (const Row& row : kRows) {
    if (row.channel == Channel::UNKNOWN)
      continue;  // A development build of the stable mode.
    Use(row);
    EXPECT_TRUE(service_names.insert(GetVpnHelperServiceName()).second);
  }
}

}  // namespace
}  // namespace vpn
