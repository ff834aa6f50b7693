#ifndef VPN_COMMON_TESTING_VPN_NAMES_LOCK_WIN_H_
#define VPN_COMMON_TESTING_VPN_NAMES_LOCK_WIN_H_

// Test support: a lock for tests that use the channel's real VPN storage keys
// or service names, which every test program of the run shares.

#include "kit/testing/named_test_lock_win.h"

namespace vpn::test_support {

// Held while a test touches the VPN storage keys or services under their
// product names: test cases run in parallel processes in one prefix.
class VpnNamesLock : public kit::test_support::NamedTestLock {
 public:
  VpnNamesLock() : NamedTestLock(L"Local\\KestravTestVpnNamesLock") {}
};

}  // namespace vpn::test_support

#endif  // VPN_COMMON_TESTING_VPN_NAMES_LOCK_WIN_H_
