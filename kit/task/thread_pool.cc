#include "kit/task/thread_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "kit/logging.h"
#include "kit/scoped_blocking_call.h"

namespace kit {

// Shared by the pool, its runners and its workers, so that a runner that
// outlives the pool only fails to post.
class ThreadPool::Core final : public std::enable_shared_from_this<Core>,
                               public BlockingObserver {
 public:
  explicit Core(int max_running_tasks) : max_running_(max_running_tasks) {}

  bool Post(const char* location, OnceClosure task) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!shut_down_) {
        queue_.push_back(std::move(task));
        GetAWorkerGoing(lock);
        return true;
      }
    }
    // The task goes with the caller's argument, outside the lock.
    VLOG(1) << "Task \"" << location << "\" dropped: its pool has shut down.";
    return false;
  }

  // Drops what has not started and waits for every worker to leave.
  void ShutDown() {
    std::deque<OnceClosure> dropped;
    std::unique_lock<std::mutex> lock(mutex_);
    shut_down_ = true;
    dropped.swap(queue_);
    work_.notify_all();
    all_gone_.wait(lock, [this] { return alive_ == 0; });
  }

  // BlockingObserver, on a worker inside its task:
  void BlockingStarted() override {
    std::unique_lock<std::mutex> lock(mutex_);
    --running_;
    ++blocked_;
    if (!queue_.empty()) GetAWorkerGoing(lock);
  }
  void BlockingEnded() override {
    std::lock_guard<std::mutex> lock(mutex_);
    --blocked_;
    ++running_;
  }

 private:
  bool CanStartATask() const {
    return !queue_.empty() && running_ < max_running_;
  }

  // A task is waiting: wakes an idle worker nobody has woken yet, or starts
  // one while the running ones leave room.
  void GetAWorkerGoing(std::unique_lock<std::mutex>& lock) {
    if (running_ >= max_running_) return;
    if (idle_ > wakeups_pending_) {
      ++wakeups_pending_;
      work_.notify_one();
      return;
    }
    if (alive_ - blocked_ >= max_running_) return;
    ++alive_;
    std::thread(&Core::WorkerMain, shared_from_this()).detach();
  }

  void WorkerMain() {
    ScopedBlockingObserver observer(this);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      while (!shut_down_ && !CanStartATask()) {
        // One started in place of a blocked worker is not kept idle.
        if (alive_ - blocked_ > max_running_) break;
        ++idle_;
        work_.wait(lock);
        --idle_;
        if (wakeups_pending_ > 0) --wakeups_pending_;
      }
      if (shut_down_ || !CanStartATask()) break;
      OnceClosure task = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
      lock.unlock();
      std::move(task).Run();
      lock.lock();
      --running_;
    }
    if (--alive_ == 0) all_gone_.notify_all();
  }

  const int max_running_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable all_gone_;
  std::deque<OnceClosure> queue_;
  int alive_ = 0;    // Workers started and not yet ended.
  int idle_ = 0;     // Workers waiting for a task.
  int running_ = 0;  // Workers in a task, outside a ScopedBlockingCall.
  int blocked_ = 0;  // Workers in a task, inside a ScopedBlockingCall.
  int wakeups_pending_ = 0;
  bool shut_down_ = false;
};

class ThreadPool::Runner final : public TaskRunner {
 public:
  explicit Runner(std::shared_ptr<Core> core) : core_(std::move(core)) {}

  bool PostTask(const char* location, OnceClosure task) override {
    return core_->Post(location, std::move(task));
  }

 private:
  const std::shared_ptr<Core> core_;
};

ThreadPool::ThreadPool(int max_running_tasks)
    : core_(std::make_shared<Core>(max_running_tasks)) {
  CHECK(max_running_tasks > 0);
}

ThreadPool::~ThreadPool() { core_->ShutDown(); }

ThreadPool& ThreadPool::GetInstance() {
  static ThreadPool* const pool = new ThreadPool(
      std::max(2, static_cast<int>(std::thread::hardware_concurrency())));
  return *pool;
}

std::shared_ptr<TaskRunner> ThreadPool::CreateTaskRunner() {
  return std::make_shared<Runner>(core_);
}

}  // namespace kit
