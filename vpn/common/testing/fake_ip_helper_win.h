#ifndef VPN_COMMON_TESTING_FAKE_IP_HELPER_WIN_H_
#define VPN_COMMON_TESTING_FAKE_IP_HELPER_WIN_H_

// The IP helper for tests: fixed adapters that tests add, and interface
// notifications delivered when a test fires them, from any thread.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>
#include <netioapi.h>
// clang-format on

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "vpn/common/ip_helper_win.h"

namespace vpn::test_support {

class FakeIpHelper : public IpHelper {
 public:
  struct Prefix {
    // An IPv4 or IPv6 literal ("10.1.0.0", "fd00::").
    std::string address;
    UINT8 length = 0;
  };
  struct Adapter {
    std::wstring alias;
    UINT64 luid = 0;
    IFTYPE type = IF_TYPE_ETHERNET_CSMACD;
    std::vector<Prefix> prefixes;
    // What GetAdaptersInfo lists: the description (ASCII) and the
    // interface index, which converts to `luid`.
    std::string description;
    NET_IFINDEX index = 0;
  };

  FakeIpHelper();
  ~FakeIpHelper() override;

  // Adapters are listed in the order added; an adapter's alias converts to
  // its LUID from the moment it is added.
  void AddAdapter(const Adapter& adapter);
  // Every GetAdapterAddresses call fails with `error` (0 stops).
  void FailAdapterAddresses(ULONG error);
  // Every InterfaceIndexToLuid fails with `error` (0 stops).
  void FailIndexToLuid(DWORD error);
  // The next NotifyInterfaceChange fails with `error`.
  void FailNextNotification(DWORD error);

  // Runs every registered callback with `type` on the calling thread. A
  // cancellation waits until the callbacks in progress have returned.
  void Fire(MIB_NOTIFICATION_TYPE type);
  size_t registration_count() const;
  // Calls of GetAdapterAddresses so far, and the buffer size of each.
  std::vector<ULONG> adapter_address_sizes() const;

  // IpHelper:
  DWORD NotifyInterfaceChange(ADDRESS_FAMILY family,
                              PIPINTERFACE_CHANGE_CALLBACK callback,
                              void* context, BOOLEAN initial_notification,
                              HANDLE* notification) override;
  DWORD CancelChangeNotify(HANDLE notification) override;
  DWORD InterfaceAliasToLuid(const wchar_t* alias, NET_LUID* luid) override;
  ULONG GetAdapterAddresses(ULONG family, ULONG flags,
                            IP_ADAPTER_ADDRESSES* addresses,
                            ULONG* size) override;
  ULONG GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size) override;
  DWORD InterfaceIndexToLuid(NET_IFINDEX index, NET_LUID* luid) override;

 private:
  struct Registration {
    PIPINTERFACE_CHANGE_CALLBACK callback;
    void* context;
  };

  // Held while callbacks run, so that a cancellation waits for them.
  mutable std::mutex notification_mutex_;
  std::map<HANDLE, Registration> registrations_;
  uintptr_t next_handle_ = 0x2000;
  DWORD notification_error_ = 0;

  mutable std::mutex adapter_mutex_;
  std::vector<Adapter> adapters_;
  ULONG adapter_addresses_error_ = 0;
  DWORD index_to_luid_error_ = 0;
  std::vector<ULONG> adapter_address_sizes_;
};

}  // namespace vpn::test_support

#endif  // VPN_COMMON_TESTING_FAKE_IP_HELPER_WIN_H_
