#ifndef VPN_COMMON_IP_HELPER_WIN_H_
#define VPN_COMMON_IP_HELPER_WIN_H_

// The IP helper calls of the VPN programs, one method per call, so that tests
// choose the adapters and the moment of a notification: under Wine interface
// notifications never come and the adapters are the host's.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>
#include <netioapi.h>
// clang-format on

#include <memory>

namespace vpn {

// Every status is the call's own: NO_ERROR or a Win32 error.
class IpHelper {
 public:
  virtual ~IpHelper() = default;

  // NotifyIpInterfaceChange: `callback` runs with `context` on a thread of
  // the system's for every interface change, and once straight away when
  // `initial_notification` is TRUE.
  virtual DWORD NotifyInterfaceChange(ADDRESS_FAMILY family,
                                      PIPINTERFACE_CHANGE_CALLBACK callback,
                                      void* context,
                                      BOOLEAN initial_notification,
                                      HANDLE* notification) = 0;
  // CancelMibChangeNotify2: when it returns, no callback of the
  // registration runs or will run.
  virtual DWORD CancelChangeNotify(HANDLE notification) = 0;
  // ConvertInterfaceAliasToLuid; ERROR_INVALID_PARAMETER when no interface
  // has that alias.
  virtual DWORD InterfaceAliasToLuid(const wchar_t* alias, NET_LUID* luid) = 0;
  // GetAdaptersAddresses into `addresses`, `*size` bytes;
  // ERROR_BUFFER_OVERFLOW with the size needed in `*size` when they do not
  // fit.
  virtual ULONG GetAdapterAddresses(ULONG family, ULONG flags,
                                    IP_ADAPTER_ADDRESSES* addresses,
                                    ULONG* size) = 0;
  // GetAdaptersInfo into `info`, `*size` bytes; ERROR_BUFFER_OVERFLOW with
  // the size needed in `*size` when they do not fit, ERROR_NO_DATA when the
  // machine has no adapter.
  virtual ULONG GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size) = 0;
  // ConvertInterfaceIndexToLuid; ERROR_INVALID_PARAMETER when no interface
  // has that index.
  virtual DWORD InterfaceIndexToLuid(NET_IFINDEX index, NET_LUID* luid) = 0;
};

// The machine's IP helper (iphlpapi).
std::unique_ptr<IpHelper> CreateSystemIpHelper();

}  // namespace vpn

#endif  // VPN_COMMON_IP_HELPER_WIN_H_
