#include "installer/setup/user_cleanup/vostrel_store_lock_win.h"

#include <windows.h>

namespace installer {
namespace {

// Without a prefix the name lives in the session's namespace.
constexpr wchar_t kMutexName[] = L"{A946A6A9-917E-4949-B9BC-6BADA8C7FD63}";
constexpr DWORD kWaitMilliseconds = 5000;

}  // namespace

VostrelStoreLock::VostrelStoreLock()
    : mutex_(::CreateMutexW(nullptr, FALSE, kMutexName)) {
  if (!mutex_) return;
  const DWORD wait = ::WaitForSingleObject(mutex_.get(), kWaitMilliseconds);
  if (wait == WAIT_OBJECT_0) {
    acquired_ = true;
  } else if (wait == WAIT_ABANDONED) {
    // The wait made this thread the owner; keeping it would shut every other
    // process out until this thread ends.
    ::ReleaseMutex(mutex_.get());
  }
}

VostrelStoreLock::~VostrelStoreLock() {
  if (acquired_) ::ReleaseMutex(mutex_.get());
}

}  // namespace installer
