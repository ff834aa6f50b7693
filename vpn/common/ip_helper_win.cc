#include "vpn/common/ip_helper_win.h"

namespace vpn {
namespace {

class SystemIpHelper : public IpHelper {
 public:
  DWORD NotifyInterfaceChange(ADDRESS_FAMILY family,
                              PIPINTERFACE_CHANGE_CALLBACK callback,
                              void* context, BOOLEAN initial_notification,
                              HANDLE* notification) override {
    return ::NotifyIpInterfaceChange(family, callback, context,
                                     initial_notification, notification);
  }
  DWORD CancelChangeNotify(HANDLE notification) override {
    return ::CancelMibChangeNotify2(notification);
  }
  DWORD InterfaceAliasToLuid(const wchar_t* alias, NET_LUID* luid) override {
    return ::ConvertInterfaceAliasToLuid(alias, luid);
  }
  ULONG GetAdapterAddresses(ULONG family, ULONG flags,
                            IP_ADAPTER_ADDRESSES* addresses,
                            ULONG* size) override {
    return ::GetAdaptersAddresses(family, flags, nullptr, addresses, size);
  }
  ULONG GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size) override {
    return ::GetAdaptersInfo(info, size);
  }
  DWORD InterfaceIndexToLuid(NET_IFINDEX index, NET_LUID* luid) override {
    return ::ConvertInterfaceIndexToLuid(index, luid);
  }
};

}  // namespace

std::unique_ptr<IpHelper> CreateSystemIpHelper() {
  return std::make_unique<SystemIpHelper>();
}

}  // namespace vpn
