#ifndef KIT_TESTING_NAMED_TEST_LOCK_WIN_H_
#define KIT_TESTING_NAMED_TEST_LOCK_WIN_H_

// Test support: a lock shared by the test processes of one run, for tests
// that use names every test program sees (fixed registry keys, services).

#include <windows.h>

namespace kit::test_support {

// Holds the named mutex `name` for its lifetime. Test cases run in parallel
// processes in one prefix, so each group of fixed machine names gets a lock of
// its own name. A mutex left by a test that crashed is taken over.
class NamedTestLock {
 public:
  explicit NamedTestLock(const wchar_t* name)
      : mutex_(::CreateMutexW(nullptr, FALSE, name)) {
    if (mutex_) ::WaitForSingleObject(mutex_, INFINITE);
  }
  NamedTestLock(const NamedTestLock&) = delete;
  NamedTestLock& operator=(const NamedTestLock&) = delete;
  ~NamedTestLock() {
    if (mutex_) {
      ::ReleaseMutex(mutex_);
      ::CloseHandle(mutex_);
    }
  }

 private:
  HANDLE mutex_;
};

}  // namespace kit::test_support

#endif  // KIT_TESTING_NAMED_TEST_LOCK_WIN_H_
