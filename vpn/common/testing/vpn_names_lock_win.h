#ifndef VPN_COMMON_TESTING_VPN_NAMES_LOCK_WIN_H_
#define VPN_COMMON_TESTING_VPN_NAMES_LOCK_WIN_H_

// Test support: a lock for tests that use the channel's real VPN storage keys
// or service names, which every test program of the run shares.

#include <windows.h>

namespace vpn::test_support {

// Held while a test touches the VPN storage keys or services under their
// product names: test cases run in parallel processes in one prefix.
class VpnNamesLock {
 public:
  VpnNamesLock()
      : mutex_(
            ::CreateMutexW(nullptr, FALSE, L"Local\\KestravTestVpnNamesLock")) {
    if (mutex_) ::WaitForSingleObject(mutex_, INFINITE);
  }
  VpnNamesLock(const VpnNamesLock&) = delete;
  VpnNamesLock& operator=(const VpnNamesLock&) = delete;
  ~VpnNamesLock() {
    if (mutex_) {
      ::ReleaseMutex(mutex_);
      ::CloseHandle(mutex_);
    }
  }

 private:
  HANDLE mutex_;
};

}  // namespace vpn::test_support

#endif  // VPN_COMMON_TESTING_VPN_NAMES_LOCK_WIN_H_
