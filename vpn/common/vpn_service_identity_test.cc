#include "vpn/common/vpn_service_identity.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "install_modes/install_details.h"
#include "install_modes/install_util.h"
#include "install_modes/testing/install_details_for_test.h"

namespace vpn {
namespace {

using install_modes::Channel;
using install_modes::Guid;

using install_modes::test_support::GuidText;

// Makes the process run on the channel that `channel_text` names.
void UseChannelText(const wchar_t* channel_text) {
  install_modes::test_support::UseInstallDetails(install_modes::kStableIndex,
                                                 channel_text);
}

struct IdentityRow {
  const wchar_t* channel_text;
  Channel channel;
  const wchar_t* display_name;
  const wchar_t* service_name;
  const wchar_t* tunnel_service_name;
  const char* clsid;
  const char* connection_name;
};

const IdentityRow kIdentityRows[] = {
    {L"a development build", Channel::UNKNOWN,
     L"Orvane Development Vpn Wireguard Service",
     L"OrvaneDevelopmentVpnWireguardService",
     L"OrvaneVpnDevelopmentWireguardTunnelService",
     "{57B73EDD-CBE4-46CA-8ACB-11D90840AF6E}", "OrvaneVPNDevelopment"},
    {L"nightly", Channel::CANARY, L"Orvane Nightly Vpn Wireguard Service",
     L"OrvaneNightlyVpnWireguardService",
     L"OrvaneVpnNightlyWireguardTunnelService",
     "{A8D57D90-7A29-4405-91D7-A712F347E426}", "OrvaneVPNNightly"},
    {L"dev", Channel::DEV, L"Orvane Dev Vpn Wireguard Service",
     L"OrvaneDevVpnWireguardService", L"OrvaneVpnDevWireguardTunnelService",
     "{52C95DE1-D7D9-4C03-A275-8A4517AFAE08}", "OrvaneVPNDev"},
    {L"beta", Channel::BETA, L"Orvane Beta Vpn Wireguard Service",
     L"OrvaneBetaVpnWireguardService", L"OrvaneVpnBetaWireguardTunnelService",
     "{93175676-5FAC-4D73-B1E1-5485003C9427}", "OrvaneVPNBeta"},
    {L"", Channel::STABLE, L"Orvane Vpn Wireguard Service",
     L"OrvaneVpnWireguardService", L"OrvaneVpnWireguardTunnelService",
     "{088C5F6E-B213-4A8E-98AD-9D64D8913968}", "OrvaneVPN"},
};

class VpnServiceIdentityTest : public ::testing::Test {
 protected:
  void TearDown() override { install_modes::SetInstallDetails(nullptr); }
};

TEST_F(VpnServiceIdentityTest, EveryChannelHasItsRow) {
  for (const IdentityRow& row : kIdentityRows) {
    SCOPED_TRACE(row.connection_name);
    UseChannelText(row.channel_text);
    ASSERT_EQ(install_modes::GetChannel(), row.channel);
    EXPECT_EQ(GetWireguardServiceDisplayName(), row.display_name);
    EXPECT_EQ(GetWireguardServiceName(), row.service_name);
    EXPECT_EQ(GetWireguardTunnelServiceName(), row.tunnel_service_name);
    EXPECT_EQ(GuidText(GetWireguardServiceClsid()), row.clsid);
    EXPECT_EQ(GuidText(GetWireguardServiceIid()),
              "{6D319801-690B-441E-8C94-5C18D8E7E9D7}");
    EXPECT_EQ(GetVpnConnectionName(row.channel), row.connection_name);
    EXPECT_EQ(GetVpnConnectionName(install_modes::GetChannel()),
              row.connection_name);
  }
}

TEST_F(VpnServiceIdentityTest, ManagerInterfacesAreTheSameOnEveryChannel) {
  EXPECT_EQ(GuidText(kWireguardManagerIid),
            "{6D319801-690B-441E-8C94-5C18D8E7E9D7}");
  EXPECT_EQ(GuidText(kWireguardManager2Iid),
            "{199DAF4E-A602-49CC-A3B0-2F51B9559682}");
}

TEST_F(VpnServiceIdentityTest, TwoChannelsNeverShareANameClassOrEntry) {
  std::set<std::wstring> service_names, display_names, tunnel_service_names;
  std::set<std::string> clsids, connection_names;
  for (const IdentityRow& row : kIdentityRows) {
    UseChannelText(row.channel_text);
    EXPECT_TRUE(service_names.insert(GetWireguardServiceName()).second);
    EXPECT_TRUE(display_names.insert(GetWireguardServiceDisplayName()).second);
    EXPECT_TRUE(
        tunnel_service_names.insert(GetWireguardTunnelServiceName()).second);
    EXPECT_TRUE(clsids.insert(GuidText(GetWireguardServiceClsid())).second);
    EXPECT_TRUE(
        connection_names.insert(GetVpnConnectionName(row.channel)).second);
  }
}

TEST_F(VpnServiceIdentityTest, AConnectionNameOutsideTheTableIsTheStableOne) {
  EXPECT_EQ(GetVpnConnectionName(static_cast<Channel>(7)), "OrvaneVPN");
  EXPECT_EQ(GetVpnConnectionName(static_cast<Channel>(-1)), "OrvaneVPN");
}

TEST_F(VpnServiceIdentityTest, ChannelWords) {
  EXPECT_EQ(GetVpnChannelSuffix(Channel::UNKNOWN), "Development");
  EXPECT_EQ(GetVpnChannelSuffix(Channel::CANARY), "Nightly");
  EXPECT_EQ(GetVpnChannelSuffix(Channel::DEV), "Dev");
  EXPECT_EQ(GetVpnChannelSuffix(Channel::BETA), "Beta");
  EXPECT_EQ(GetVpnChannelSuffix(Channel::STABLE), "");
}

TEST(VpnServiceIdentityDeathTest, AChannelOutsideTheTableEndsTheProcess) {
  EXPECT_DEATH(GetVpnChannelSuffix(static_cast<Channel>(5)),
               "channel out of range: 5");
}

}  // namespace
}  // namespace vpn
