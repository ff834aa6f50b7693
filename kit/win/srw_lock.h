#ifndef KIT_WIN_SRW_LOCK_H_
#define KIT_WIN_SRW_LOCK_H_

// An exclusive lock over a slim reader-writer lock, for std::lock_guard.

#include <synchapi.h>

namespace kit {

// Needs no kernel object and no clean-up, so it can guard state that system
// callbacks reach from their own threads. Not recursive.
class SrwLock {
 public:
  SrwLock() = default;
  SrwLock(const SrwLock&) = delete;
  SrwLock& operator=(const SrwLock&) = delete;

  void lock() { AcquireSRWLockExclusive(&lock_); }
  void unlock() { ReleaseSRWLockExclusive(&lock_); }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
};

}  // namespace kit

#endif  // KIT_WIN_SRW_LOCK_H_
