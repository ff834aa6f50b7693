#include "vpn/tunnelkeep/service/local_prefixes.h"

#include <gtest/gtest.h>

#include <vector>

#include "vpn/common/testing/fake_ip_helper_win.h"

namespace vpn {
namespace {

using test_support::FakeIpHelper;

TEST(LocalPrefixesTest, MaskHasLengthOnesAndNoShiftByThirtyTwo) {
  const struct {
    UINT32 length;
    UINT32 mask;
  } kCases[] = {
      {0, 0x00000000},  {1, 0x80000000},  {8, 0xFF000000},  {12, 0xFFF00000},
      {31, 0xFFFFFFFE}, {32, 0xFFFFFFFF}, {33, 0xFFFFFFFF},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Ipv4MaskFromLength(c.length), c.mask) << c.length;
  }
}

TEST(LocalPrefixesTest, SkipsLoopbackTunnelsAndDefaultRoutePrefixes) {
  FakeIpHelper ip_helper;
  ip_helper.AddAdapter(
      {L"Ethernet",
       1,
       IF_TYPE_ETHERNET_CSMACD,
       {{"0.0.0.0", 0}, {"192.168.7.0", 24}, {"::", 0}, {"2001:db8:1::", 48}}});
  ip_helper.AddAdapter(
      {L"Loopback", 2, IF_TYPE_SOFTWARE_LOOPBACK, {{"127.0.0.0", 8}}});
  ip_helper.AddAdapter({L"Teredo", 3, IF_TYPE_TUNNEL, {{"2001::", 32}}});
  ip_helper.AddAdapter({L"Wi-Fi", 4, IF_TYPE_IEEE80211, {{"10.9.0.0", 16}}});

  LocalPrefixes prefixes;
  ASSERT_TRUE(ListLocalPrefixes(ip_helper, &prefixes));
  ASSERT_EQ(prefixes.ipv4.size(), 2u);
  EXPECT_EQ(prefixes.ipv4[0].addr, 0xC0A80700u);
  EXPECT_EQ(prefixes.ipv4[0].mask, 0xFFFFFF00u);
  EXPECT_EQ(prefixes.ipv4[1].addr, 0x0A090000u);
  EXPECT_EQ(prefixes.ipv4[1].mask, 0xFFFF0000u);
  ASSERT_EQ(prefixes.ipv6.size(), 1u);
  EXPECT_EQ(prefixes.ipv6[0].addr[0], 0x20);
  EXPECT_EQ(prefixes.ipv6[0].addr[3], 0xB8);
  EXPECT_EQ(prefixes.ipv6[0].addr[5], 0x01);
  EXPECT_EQ(prefixes.ipv6[0].prefixLength, 48);
}

TEST(LocalPrefixesTest, StartsWithFifteenThousandBytesAndRetriesOnceWhenShort) {
  FakeIpHelper ip_helper;
  for (int i = 0; i < 60; ++i) {
    ip_helper.AddAdapter({L"Ethernet " + std::to_wstring(i),
                          static_cast<UINT64>(i),
                          IF_TYPE_ETHERNET_CSMACD,
                          {{"10.0." + std::to_string(i) + ".0", 24}}});
  }
  LocalPrefixes prefixes;
  ASSERT_TRUE(ListLocalPrefixes(ip_helper, &prefixes));
  EXPECT_EQ(prefixes.ipv4.size(), 60u);
  const std::vector<ULONG> sizes = ip_helper.adapter_address_sizes();
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0], 15000u);
  EXPECT_GT(sizes[1], 15000u);
}

TEST(LocalPrefixesTest, AFailedListGivesNothing) {
  FakeIpHelper ip_helper;
  ip_helper.AddAdapter(
      {L"Ethernet", 1, IF_TYPE_ETHERNET_CSMACD, {{"192.168.7.0", 24}}});
  ip_helper.FailAdapterAddresses(ERROR_NOT_ENOUGH_MEMORY);
  LocalPrefixes prefixes;
  EXPECT_FALSE(ListLocalPrefixes(ip_helper, &prefixes));
  EXPECT_TRUE(prefixes.ipv4.empty());
  EXPECT_TRUE(prefixes.ipv6.empty());
  EXPECT_EQ(ip_helper.adapter_address_sizes().size(), 1u);
}

}  // namespace
}  // namespace vpn
