#include "installer/setup/state/setup_singleton_win.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "installer/setup/state/city_hash64.h"
#include "installer/setup/state/installer_state_win.h"
#include "installer/util/preferences/initial_preferences.h"
#include "installer/util/product_state/installation_state_win.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/win/owned_handle.h"

namespace installer {
namespace {

// Installed setup versions derive the same names: they must never change.
constexpr wchar_t kSetupMutexPrefix[] = L"Global\\TreskSetupMutex_";
constexpr wchar_t kExitEventPrefix[] = L"Global\\TreskSetupExitEvent_";
constexpr wchar_t kExitEventMutexPrefix[] =
    L"Global\\TreskSetupExitEventMutex_";

// Long enough for a holder that watches its exit event to wind up, short
// enough that a stuck holder does not hang the updater.
constexpr DWORD kWaitMilliseconds = 5000;

MutexWait g_mutex_wait = &::WaitForSingleObject;

// A mutex whose holder died unlocked counts as taken: that holder will never
// release it.
bool WaitForMutex(HANDLE mutex) {
  const DWORD result = g_mutex_wait(mutex, kWaitMilliseconds);
  return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

}  // namespace

std::wstring SetupSingletonNameSuffix(const kit::PathName& target_dir) {
  std::vector<uint8_t> bytes;
  bytes.reserve(target_dir.value().size() * 2);
  for (const wchar_t unit : target_dir.value()) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>((unit >> 8) & 0xFF));
  }
  return std::to_wstring(CityHash64(bytes));
}

SetupSingleton::SetupSingleton(kit::OwnedHandle setup_mutex,
                               kit::OwnedHandle exit_event)
    : setup_mutex_(std::move(setup_mutex)),
      exit_event_(std::move(exit_event)) {}

SetupSingleton::~SetupSingleton() {
  exit_event_.reset();
  if (holds_setup_mutex_) ::ReleaseMutex(setup_mutex_.get());
  setup_mutex_.reset();
}

std::unique_ptr<SetupSingleton> SetupSingleton::AcquireForDirectory(
    const kit::PathName& target_dir) {
  const std::wstring suffix = SetupSingletonNameSuffix(target_dir);
  kit::OwnedHandle setup_mutex(
      ::CreateMutexW(nullptr, FALSE, (kSetupMutexPrefix + suffix).c_str()));
  if (!setup_mutex) return nullptr;
  kit::OwnedHandle exit_event(::CreateEventW(
      nullptr, TRUE, FALSE, (kExitEventPrefix + suffix).c_str()));
  if (!exit_event) return nullptr;
  std::unique_ptr<SetupSingleton> singleton(
      new SetupSingleton(std::move(setup_mutex), std::move(exit_event)));

  // Only one contender at a time raises the request and waits: two could
  // otherwise both see the lock freed and one reset the other's request.
  kit::OwnedHandle exit_event_mutex(
      ::CreateMutexW(nullptr, FALSE, (kExitEventMutexPrefix + suffix).c_str()));
  if (!exit_event_mutex) return nullptr;
  if (!WaitForMutex(exit_event_mutex.get())) return nullptr;

  ::SetEvent(singleton->exit_event_.get());
  singleton->holds_setup_mutex_ = WaitForMutex(singleton->setup_mutex_.get());
  // A holder that did not let go keeps the request raised, to see it later.
  if (singleton->holds_setup_mutex_) ::ResetEvent(singleton->exit_event_.get());
  ::ReleaseMutex(exit_event_mutex.get());
  if (!singleton->holds_setup_mutex_) return nullptr;
  return singleton;
}

std::unique_ptr<SetupSingleton> SetupSingleton::Acquire(
    const kit::CommandLineArgs& command_line,
    const InitialPreferences& preferences,
    InstallationState* installation_state, InstallerState* installer_state) {
  std::unique_ptr<SetupSingleton> singleton =
      AcquireForDirectory(installer_state->target_path());
  if (!singleton) return nullptr;
  installation_state->Initialize();
  installer_state->Initialize(command_line, preferences, *installation_state);
  return singleton;
}

bool SetupSingleton::WaitForInterrupt(std::chrono::milliseconds delay) const {
  // INFINITE is one more than the longest bounded wait.
  const auto milliseconds = std::clamp<std::chrono::milliseconds::rep>(
      delay.count(), 0, INFINITE - 1);
  return ::WaitForSingleObject(exit_event_.get(),
                               static_cast<DWORD>(milliseconds)) ==
         WAIT_OBJECT_0;
}

ScopedMutexWaitOverride::ScopedMutexWaitOverride(MutexWait wait)
    : previous_(g_mutex_wait) {
  g_mutex_wait = wait;
}

ScopedMutexWaitOverride::~ScopedMutexWaitOverride() {
  g_mutex_wait = previous_;
}

}  // namespace installer
