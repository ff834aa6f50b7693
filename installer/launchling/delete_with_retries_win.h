#ifndef INSTALLER_LAUNCHLING_DELETE_WITH_RETRIES_WIN_H_
#define INSTALLER_LAUNCHLING_DELETE_WITH_RETRIES_WIN_H_

// The bootstrap installer's deletion of its cabinet, patch and `setup` files
// and of its temporary directory: by handle disposition, never through a
// reparse point, retried while something else holds the object.

#include <windows.h>

namespace launchling {

// Deletes a file or an empty directory. True when `path` no longer exists.
// A read-only object has its attribute cleared once, without counting an
// attempt; a sharing violation, a non-empty directory or an object that stays
// after its deletion is retried after 100 ms, for at most 100 attempts in all.
// `*attempts` receives the number of attempts made (1 when nothing was in the
// way); any other error ends at once.
bool DeleteWithRetries(const wchar_t* path, DWORD* attempts);

// The pause between two attempts.
using RetrySleep = void(WINAPI*)(DWORD milliseconds);

// Puts `sleep` in place of Sleep between attempts for the scope's lifetime
// (tests only; not thread-safe).
class ScopedRetrySleepOverride {
 public:
  explicit ScopedRetrySleepOverride(RetrySleep sleep);
  ScopedRetrySleepOverride(const ScopedRetrySleepOverride&) = delete;
  ScopedRetrySleepOverride& operator=(const ScopedRetrySleepOverride&) = delete;
  ~ScopedRetrySleepOverride();

 private:
  RetrySleep previous_;
};

// CreateFileW as the deletion opens the object.
using OpenCall = HANDLE(WINAPI*)(const wchar_t* path, DWORD access, DWORD share,
                                 SECURITY_ATTRIBUTES* security,
                                 DWORD disposition, DWORD flags,
                                 HANDLE template_file);

// Puts `open` in place of CreateFileW for the deletion's opens for the scope's
// lifetime (tests only; not thread-safe).
class ScopedOpenOverride {
 public:
  explicit ScopedOpenOverride(OpenCall open);
  ScopedOpenOverride(const ScopedOpenOverride&) = delete;
  ScopedOpenOverride& operator=(const ScopedOpenOverride&) = delete;
  ~ScopedOpenOverride();

 private:
  OpenCall previous_;
};

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_DELETE_WITH_RETRIES_WIN_H_
