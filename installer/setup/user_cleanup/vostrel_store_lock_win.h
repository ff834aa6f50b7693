#ifndef INSTALLER_SETUP_USER_CLEANUP_VOSTREL_STORE_LOCK_WIN_H_
#define INSTALLER_SETUP_USER_CLEANUP_VOSTREL_STORE_LOCK_WIN_H_

// The lock every user of the promotion-tracking records in one session
// takes: the store is reached only through a held lock.

#include "installer/setup/user_cleanup/vostrel_value_store_win.h"
#include "kit/win/owned_handle.h"

namespace installer {

// The session's named mutex "{A946A6A9-917E-4949-B9BC-6BADA8C7FD63}", waited
// for at most five seconds on construction and released on destruction.
// Only a plain success of the wait counts: a mutex its last holder abandoned
// may guard half-written records, so it is released again at once and the
// store stays out of reach. The mutex is recursive for its owning thread, so
// a lock nested in another on the same thread is held at once.
class VostrelStoreLock {
 public:
  VostrelStoreLock();
  VostrelStoreLock(const VostrelStoreLock&) = delete;
  VostrelStoreLock& operator=(const VostrelStoreLock&) = delete;
  ~VostrelStoreLock();

  // The store while the lock is held; null when it was not acquired.
  VostrelValueStore* store() { return acquired_ ? &store_ : nullptr; }

 private:
  kit::OwnedHandle mutex_;
  bool acquired_ = false;
  VostrelValueStore store_;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_USER_CLEANUP_VOSTREL_STORE_LOCK_WIN_H_
