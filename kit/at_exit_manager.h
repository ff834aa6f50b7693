#ifndef KIT_AT_EXIT_MANAGER_H_
#define KIT_AT_EXIT_MANAGER_H_

// The process's at-exit manager: process-wide singletons registered with it
// are destroyed, newest first, when the program's entry function returns.

#include <memory>
#include <mutex>
#include <vector>

#include "kit/logging.h"
#include "kit/once_callback.h"

namespace kit {

// Made at the start of a program's entry function, for its lifetime. A
// manager made while another lives takes the registrations until it goes
// (tests do this); then the earlier one takes them again. Registering is
// thread-safe.
class AtExitManager {
 public:
  AtExitManager();
  AtExitManager(const AtExitManager&) = delete;
  AtExitManager& operator=(const AtExitManager&) = delete;
  // Runs the callbacks, newest first, including any registered meanwhile.
  ~AtExitManager();

  // Ends the process when no manager lives: nothing would ever run it.
  static void RegisterCallback(OnceCallback<void()> callback);

  // Takes a process-wide singleton, made on first use by its owner, and
  // returns it; it is destroyed when the manager goes, and must not be used
  // after that.
  template <typename T>
  static T* RegisterSingleton(std::unique_ptr<T> instance) {
    T* const raw = instance.get();
    CHECK(raw);
    RegisterCallback(
        [instance = std::move(instance)]() mutable { instance.reset(); });
    return raw;
  }

 private:
  AtExitManager* const previous_;
  std::mutex mutex_;
  std::vector<OnceCallback<void()>> callbacks_;  // Guarded by mutex_.
};

}  // namespace kit

#endif  // KIT_AT_EXIT_MANAGER_H_
