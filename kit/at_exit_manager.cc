#include "kit/at_exit_manager.h"

#include <utility>

namespace kit {
namespace {

std::mutex g_managers_mutex;
AtExitManager* g_current = nullptr;  // Guarded by g_managers_mutex.

AtExitManager* Push(AtExitManager* manager) {
  std::lock_guard<std::mutex> lock(g_managers_mutex);
  return std::exchange(g_current, manager);
}

}  // namespace

AtExitManager::AtExitManager() : previous_(Push(this)) {}

AtExitManager::~AtExitManager() {
  for (;;) {
    OnceCallback<void()> callback;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (callbacks_.empty()) break;
      callback = std::move(callbacks_.back());
      callbacks_.pop_back();
    }
    std::move(callback).Run();
  }
  std::lock_guard<std::mutex> lock(g_managers_mutex);
  CHECK(g_current == this) << "At-exit managers must end newest first.";
  g_current = previous_;
}

void AtExitManager::RegisterCallback(OnceCallback<void()> callback) {
  std::lock_guard<std::mutex> lock(g_managers_mutex);
  CHECK(g_current) << "No AtExitManager to register with.";
  std::lock_guard<std::mutex> callbacks_lock(g_current->mutex_);
  g_current->callbacks_.push_back(std::move(callback));
}

}  // namespace kit
