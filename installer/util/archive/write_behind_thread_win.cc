#include "installer/util/archive/write_behind_thread_win.h"

#include <utility>

#include "kit/logging.h"

namespace installer {

WriteBehindThread::WriteBehindThread()
    : thread_(&WriteBehindThread::Main, this) {}

WriteBehindThread::~WriteBehindThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void WriteBehindThread::Start(Write write) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    CHECK(!busy_);
    pending_ = std::move(write);
    busy_ = true;
  }
  changed_.notify_all();
}

DWORD WriteBehindThread::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  return std::exchange(result_, 0);
}

void WriteBehindThread::Main() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ || stopping_; });
    // A write handed over before the stop still runs: its caller may be
    // waiting for it.
    if (!pending_) return;
    Write write = std::exchange(pending_, nullptr);
    lock.unlock();
    const DWORD result = write();
    lock.lock();
    result_ = result;
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace installer
