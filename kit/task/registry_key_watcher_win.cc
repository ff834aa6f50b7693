#include "kit/task/registry_key_watcher_win.h"

#include <utility>

namespace kit {
namespace {

constexpr DWORD kEveryChange =
    REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_ATTRIBUTES |
    REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_SECURITY;

}  // namespace

RegistryKeyWatcher::RegistryKeyWatcher() = default;

RegistryKeyWatcher::~RegistryKeyWatcher() = default;

LONG RegistryKeyWatcher::Watch(const RegistryKey& key, OnceClosure callback) {
  StopWatching();
  auto event = std::make_unique<WaitableEvent>();
  const LONG result = ::RegNotifyChangeKeyValue(
      key.Handle(), /*bWatchSubtree=*/TRUE, kEveryChange, event->handle(),
      /*fAsynchronous=*/TRUE);
  if (result != ERROR_SUCCESS) return result;
  if (!watcher_.StartWatching(
          "RegistryKeyWatcher::Watch", event.get(),
          [callback = std::move(callback)](WaitableEvent*) mutable {
            std::move(callback).Run();
          })) {
    return static_cast<LONG>(::GetLastError());
  }
  event_ = std::move(event);
  return ERROR_SUCCESS;
}

void RegistryKeyWatcher::StopWatching() {
  watcher_.StopWatching();
  event_.reset();
}

}  // namespace kit
