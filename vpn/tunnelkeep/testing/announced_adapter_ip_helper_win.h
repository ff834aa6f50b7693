#ifndef VPN_TUNNELKEEP_TESTING_ANNOUNCED_ADAPTER_IP_HELPER_WIN_H_
#define VPN_TUNNELKEEP_TESTING_ANNOUNCED_ADAPTER_IP_HELPER_WIN_H_

// Test support: the test composition's IP helper. Its adapters are the ones
// the stand-in tunnel library announces in the journal beside the program,
// and an interface notification comes whenever the journal changes, as the
// system's comes when an adapter is created.

// winsock2.h must come first (it includes windows.h, and the IP helper's
// headers need it before windows.h), so the sorter must keep this order.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <set>
#include <string>

#include "kit/path_name.h"
#include "kit/win/owned_handle.h"
#include "vpn/common/testing/fake_ip_helper_win.h"

namespace vpn::test_support {

// The LUID every announced adapter gets, as the firewall's filter shows it.
inline constexpr UINT64 kAnnouncedAdapterLuid = 0x7E57;

class AnnouncedAdapterIpHelper : public FakeIpHelper {
 public:
  // `journal` is the call journal the stand-in writes to.
  explicit AnnouncedAdapterIpHelper(kit::PathName journal);
  ~AnnouncedAdapterIpHelper() override;

  // FakeIpHelper: the first registration starts the watch of the journal.
  DWORD NotifyInterfaceChange(ADDRESS_FAMILY family,
                              PIPINTERFACE_CHANGE_CALLBACK callback,
                              void* context, BOOLEAN initial_notification,
                              HANDLE* notification) override;

 private:
  static DWORD WINAPI WatchJournal(void* self);
  // Adds the adapters announced since the last look; whether there were.
  bool AddAnnouncedAdapters();

  const kit::PathName journal_;
  kit::OwnedHandle stop_;
  kit::OwnedHandle watch_thread_;
  // Touched only by the watch thread.
  std::set<std::wstring> announced_;
};

}  // namespace vpn::test_support

#endif  // VPN_TUNNELKEEP_TESTING_ANNOUNCED_ADAPTER_IP_HELPER_WIN_H_
