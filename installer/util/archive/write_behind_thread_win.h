#ifndef INSTALLER_UTIL_ARCHIVE_WRITE_BEHIND_THREAD_WIN_H_
#define INSTALLER_UTIL_ARCHIVE_WRITE_BEHIND_THREAD_WIN_H_

// The thread that takes a full buffer to the disk for the unbuffered file
// writer while the decoder fills the next one.

#include <windows.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace installer {

// Runs one write at a time on a thread of its own. A write-through write waits
// for the disk, and the decoder need not wait with it: it hands the write over
// and only waits when it has the next one ready.
class WriteBehindThread {
 public:
  // A write returns 0 or the Win32 error that failed it.
  using Write = std::function<DWORD()>;

  WriteBehindThread();
  WriteBehindThread(const WriteBehindThread&) = delete;
  WriteBehindThread& operator=(const WriteBehindThread&) = delete;
  // Lets the write in hand finish, so that nothing it touches goes away under
  // it, then ends the thread.
  ~WriteBehindThread();

  // Hands `write` to the thread. The result of the previous one must have
  // been taken with Wait.
  void Start(Write write);
  // Waits for the write handed over last and returns its result; 0 when there
  // is none outstanding.
  DWORD Wait();

 private:
  void Main();

  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_: the write handed over and not yet taken up; whether
  // one is handed over and unfinished; the result of the last one.
  Write pending_;
  bool busy_ = false;
  DWORD result_ = 0;
  bool stopping_ = false;  // Guarded by mutex_.
  std::thread thread_;     // Last: it starts once the fields above exist.
};

}  // namespace installer

#endif  // INSTALLER_UTIL_ARCHIVE_WRITE_BEHIND_THREAD_WIN_H_
