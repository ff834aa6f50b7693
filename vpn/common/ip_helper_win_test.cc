#include "vpn/common/ip_helper_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vpn {
namespace {

// Only the calls that are safe under Wine: its interface notifications are a
// stub, and the filtering platform's calls crash, so neither is reached here.
TEST(SystemIpHelperTest, ListsTheMachinesAdaptersAfterAskingForTheSize) {
  std::unique_ptr<IpHelper> ip_helper = CreateSystemIpHelper();
  ULONG size = 0;
  ASSERT_EQ(ip_helper->GetAdapterAddresses(AF_UNSPEC, GAA_FLAG_INCLUDE_PREFIX,
                                           nullptr, &size),
            static_cast<ULONG>(ERROR_BUFFER_OVERFLOW));
  std::vector<char> buffer(size);
  ASSERT_EQ(ip_helper->GetAdapterAddresses(
                AF_UNSPEC, GAA_FLAG_INCLUDE_PREFIX,
                reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size),
            static_cast<ULONG>(NO_ERROR));
  EXPECT_NE(
      reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data())->FriendlyName,
      nullptr);
}

TEST(SystemIpHelperTest, AnUnknownAliasHasNoLuid) {
  NET_LUID luid = {};
  EXPECT_EQ(CreateSystemIpHelper()->InterfaceAliasToLuid(
                L"no adapter has this alias 7f3c", &luid),
            static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(SystemIpHelperTest, AnUnknownInterfaceIndexHasNoLuid) {
  NET_LUID luid = {};
  EXPECT_NE(CreateSystemIpHelper()->InterfaceIndexToLuid(0x7F3C0000, &luid),
            static_cast<DWORD>(NO_ERROR));
}

}  // namespace
}  // namespace vpn
