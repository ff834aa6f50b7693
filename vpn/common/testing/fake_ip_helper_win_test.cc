#include "vpn/common/testing/fake_ip_helper_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vpn::test_support {
namespace {

struct Seen {
  std::vector<MIB_NOTIFICATION_TYPE> types;
};

void CALLBACK Record(void* context, MIB_IPINTERFACE_ROW* row,
                     MIB_NOTIFICATION_TYPE type) {
  static_cast<Seen*>(context)->types.push_back(type);
}

TEST(FakeIpHelperTest, NotifiesAtOnceWhenAskedAndOnDemandUntilCancelled) {
  FakeIpHelper ip_helper;
  Seen seen;
  HANDLE notification = nullptr;
  ASSERT_EQ(ip_helper.NotifyInterfaceChange(AF_UNSPEC, &Record, &seen, TRUE,
                                            &notification),
            static_cast<DWORD>(NO_ERROR));
  ip_helper.Fire(MibParameterNotification);
  EXPECT_EQ(ip_helper.CancelChangeNotify(notification),
            static_cast<DWORD>(NO_ERROR));
  ip_helper.Fire(MibAddInstance);
  EXPECT_EQ(seen.types, (std::vector<MIB_NOTIFICATION_TYPE>{
                            MibInitialNotification, MibParameterNotification}));
  EXPECT_EQ(ip_helper.registration_count(), 0u);
}

TEST(FakeIpHelperTest, ListsAdaptersWithTheirPrefixesAndAliases) {
  FakeIpHelper ip_helper;
  ip_helper.AddAdapter({L"Ethernet",
                        0x1111,
                        IF_TYPE_ETHERNET_CSMACD,
                        {{"192.168.1.0", 24}, {"fe80::", 64}}});
  ip_helper.AddAdapter({L"Loopback", 0x2222, IF_TYPE_SOFTWARE_LOOPBACK, {}});
  ULONG size = 16;
  std::vector<char> small(size);
  ASSERT_EQ(ip_helper.GetAdapterAddresses(
                AF_UNSPEC, 0,
                reinterpret_cast<IP_ADAPTER_ADDRESSES*>(small.data()), &size),
            static_cast<ULONG>(ERROR_BUFFER_OVERFLOW));
  std::vector<char> buffer(size);
  ASSERT_EQ(ip_helper.GetAdapterAddresses(
                AF_UNSPEC, 0,
                reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size),
            static_cast<ULONG>(NO_ERROR));
  const auto* first = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
  EXPECT_EQ(std::wstring(first->FriendlyName), L"Ethernet");
  ASSERT_NE(first->FirstPrefix, nullptr);
  const auto* v4 = reinterpret_cast<const SOCKADDR_IN*>(
      first->FirstPrefix->Address.lpSockaddr);
  EXPECT_EQ(v4->sin_family, AF_INET);
  EXPECT_EQ(ntohl(v4->sin_addr.s_addr), 0xC0A80100u);
  EXPECT_EQ(first->FirstPrefix->PrefixLength, 24u);
  ASSERT_NE(first->FirstPrefix->Next, nullptr);
  EXPECT_EQ(first->FirstPrefix->Next->Address.lpSockaddr->sa_family, AF_INET6);
  ASSERT_NE(first->Next, nullptr);
  EXPECT_EQ(first->Next->IfType,
            static_cast<IFTYPE>(IF_TYPE_SOFTWARE_LOOPBACK));
  EXPECT_EQ(first->Next->Next, nullptr);

  NET_LUID luid = {};
  EXPECT_EQ(ip_helper.InterfaceAliasToLuid(L"Loopback", &luid),
            static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(luid.Value, 0x2222u);
  EXPECT_EQ(ip_helper.InterfaceAliasToLuid(L"Wi-Fi", &luid),
            static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(FakeIpHelperTest, ListsAdapterInfoAfterAskingForTheSizeAndMapsIndexes) {
  FakeIpHelper ip_helper;
  ULONG size = 0;
  EXPECT_EQ(ip_helper.GetAdaptersInfo(nullptr, &size),
            static_cast<ULONG>(ERROR_NO_DATA));
  ip_helper.AddAdapter({L"Ethernet",
                        0x1111,
                        IF_TYPE_ETHERNET_CSMACD,
                        {},
                        "Realtek PCIe GbE",
                        7});
  ip_helper.AddAdapter({L"VPN", 0x2222, IF_TYPE_PPP, {}, "Kestrav VPN", 12});
  ASSERT_EQ(ip_helper.GetAdaptersInfo(nullptr, &size),
            static_cast<ULONG>(ERROR_BUFFER_OVERFLOW));
  ASSERT_EQ(size, 2 * sizeof(IP_ADAPTER_INFO));
  std::vector<IP_ADAPTER_INFO> info(2);
  ASSERT_EQ(ip_helper.GetAdaptersInfo(info.data(), &size),
            static_cast<ULONG>(NO_ERROR));
  EXPECT_EQ(std::string(info[0].Description), "Realtek PCIe GbE");
  EXPECT_EQ(info[0].Index, 7u);
  ASSERT_EQ(info[0].Next, &info[1]);
  EXPECT_EQ(std::string(info[1].Description), "Kestrav VPN");
  EXPECT_EQ(info[1].Index, 12u);
  EXPECT_EQ(info[1].Next, nullptr);

  NET_LUID luid = {};
  EXPECT_EQ(ip_helper.InterfaceIndexToLuid(12, &luid),
            static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(luid.Value, 0x2222u);
  EXPECT_EQ(ip_helper.InterfaceIndexToLuid(8, &luid),
            static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ip_helper.FailIndexToLuid(ERROR_NOT_FOUND);
  EXPECT_EQ(ip_helper.InterfaceIndexToLuid(12, &luid),
            static_cast<DWORD>(ERROR_NOT_FOUND));
}

}  // namespace
}  // namespace vpn::test_support
