#ifndef INSTALLER_UTIL_TESTING_ALL_ZERO_COM_KEYS_LOCK_WIN_H_
#define INSTALLER_UTIL_TESTING_ALL_ZERO_COM_KEYS_LOCK_WIN_H_

// Test support: the lock of the COM keys under the all-zero identifier, which
// tests watch to prove that no service registration touches them.

#include "kit/testing/named_test_lock_win.h"

namespace installer::test_support {

// Held while a test writes or compares the CLSID, AppID, Interface and TypeLib
// keys of {00000000-0000-0000-0000-000000000000}: test cases run in parallel
// processes in one prefix.
class AllZeroComKeysLock : public kit::test_support::NamedTestLock {
 public:
  AllZeroComKeysLock()
      : NamedTestLock(L"Local\\KestravTestAllZeroComKeysLock") {}
};

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_TESTING_ALL_ZERO_COM_KEYS_LOCK_WIN_H_
