#ifndef KIT_SCOPED_BLOCKING_CALL_H_
#define KIT_SCOPED_BLOCKING_CALL_H_

// The may-block scope: code that may wait (on the disk, another process, an
// event) says so, and threads that must stay responsive forbid it.

namespace kit {

// Declares that the code inside the scope may block the current thread.
// `location` names the place in the code (a string literal). On a thread
// that carries the must-not-block mark (ScopedDisallowBlocking) entering the
// scope ends the process with the location in the message; on an unmarked
// thread it costs a thread-local read, plus a call to the thread's
// BlockingObserver when it has one. Scopes nest; only the outermost counts.
class ScopedBlockingCall {
 public:
  explicit ScopedBlockingCall(const char* location);
  ScopedBlockingCall(const ScopedBlockingCall&) = delete;
  ScopedBlockingCall& operator=(const ScopedBlockingCall&) = delete;
  ~ScopedBlockingCall();
};

// Marks the current thread, for the life of the scope, as one that must not
// block: a thread whose stalls users and services would see (a task loop's
// thread). The previous mark comes back when the scope ends.
class ScopedDisallowBlocking {
 public:
  ScopedDisallowBlocking();
  ScopedDisallowBlocking(const ScopedDisallowBlocking&) = delete;
  ScopedDisallowBlocking& operator=(const ScopedDisallowBlocking&) = delete;
  ~ScopedDisallowBlocking();

 private:
  bool was_disallowed_;
};

// Whether the current thread may enter a ScopedBlockingCall.
bool IsBlockingAllowed();

// Learns when its thread enters and leaves the outermost ScopedBlockingCall:
// the thread pool, which lets another worker run meanwhile.
class BlockingObserver {
 public:
  virtual void BlockingStarted() = 0;
  virtual void BlockingEnded() = 0;

 protected:
  ~BlockingObserver() = default;
};

// Makes `observer` the current thread's for the life of the scope.
class ScopedBlockingObserver {
 public:
  explicit ScopedBlockingObserver(BlockingObserver* observer);
  ScopedBlockingObserver(const ScopedBlockingObserver&) = delete;
  ScopedBlockingObserver& operator=(const ScopedBlockingObserver&) = delete;
  ~ScopedBlockingObserver();

 private:
  BlockingObserver* const previous_;
};

}  // namespace kit

#endif  // KIT_SCOPED_BLOCKING_CALL_H_
