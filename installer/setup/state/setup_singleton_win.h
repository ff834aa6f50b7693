#ifndef INSTALLER_SETUP_STATE_SETUP_SINGLETON_WIN_H_
#define INSTALLER_SETUP_STATE_SETUP_SINGLETON_WIN_H_

// The cross-process lock that lets one setup at a time change an install
// directory, and the request by which a newcomer asks the holder to stop.

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>

#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/win/owned_handle.h"

namespace installer {

class InitialPreferences;
class InstallationState;
class InstallerState;

// What a long task run under the lock waits on between its steps, so that a
// newcomer's request ends it early.
class InterruptSource {
 public:
  // Waits up to `delay` for another setup to ask for the lock; true when one
  // did, and the holder should wind up its work and let go.
  virtual bool WaitForInterrupt(std::chrono::milliseconds delay) const = 0;

 protected:
  ~InterruptSource() = default;
};

// Held by the thread that acquired it (setup's main thread), which also
// destroys it. Its kernel objects are named after the directory, so every
// setup version ever shipped that uses the same names is kept out too.
class SetupSingleton final : public InterruptSource {
 public:
  SetupSingleton(const SetupSingleton&) = delete;
  SetupSingleton& operator=(const SetupSingleton&) = delete;
  // Releases the lock when held.
  ~SetupSingleton();

  // Asks the holder of `target_dir`'s lock to stop and takes the lock once it
  // is free, waiting up to five seconds to be let in among contenders and
  // five more for the holder. A holder that died leaves the lock free. Null
  // when the lock was not taken or its objects could not be made; the request
  // then stays raised for the holder.
  static std::unique_ptr<SetupSingleton> AcquireForDirectory(
      const kit::PathName& target_dir);

  // AcquireForDirectory for `installer_state`'s target directory; once held,
  // `installation_state` and then `installer_state` are read again, so that
  // what the previous holder changed is seen. Null as above, with both
  // states untouched.
  static std::unique_ptr<SetupSingleton> Acquire(
      const kit::CommandLineArgs& command_line,
      const InitialPreferences& preferences,
      InstallationState* installation_state, InstallerState* installer_state);

  bool WaitForInterrupt(std::chrono::milliseconds delay) const override;

 private:
  SetupSingleton(kit::OwnedHandle setup_mutex, kit::OwnedHandle exit_event);

  kit::OwnedHandle setup_mutex_;
  kit::OwnedHandle exit_event_;
  bool holds_setup_mutex_ = false;
};

// WaitForSingleObject as the singleton waits on its mutexes.
using MutexWait = DWORD(WINAPI*)(HANDLE handle, DWORD milliseconds);

// Puts `wait` in place of WaitForSingleObject for the mutex waits for the
// scope's lifetime (tests only; not thread-safe).
class ScopedMutexWaitOverride {
 public:
  explicit ScopedMutexWaitOverride(MutexWait wait);
  ScopedMutexWaitOverride(const ScopedMutexWaitOverride&) = delete;
  ScopedMutexWaitOverride& operator=(const ScopedMutexWaitOverride&) = delete;
  ~ScopedMutexWaitOverride();

 private:
  MutexWait previous_;
};

// The unsigned decimal of the CityHash64 of `target_dir`'s UTF-16LE code
// units (no terminator, no case folding) that ends the names of the
// directory's three objects.
std::wstring SetupSingletonNameSuffix(const kit::PathName& target_dir);

}  // namespace installer

#endif  // INSTALLER_SETUP_STATE_SETUP_SINGLETON_WIN_H_
