#ifndef INSTALLER_SETUP_USER_CLEANUP_USER_HIVE_LOADER_WIN_H_
#define INSTALLER_SETUP_USER_CLEANUP_USER_HIVE_LOADER_WIN_H_

// Mounting a user's registry hive file under a key and taking it down again,
// as a seam: Wine refuses Windows' binary hive files, so tests of the walk
// over every user's hive put a fake in place.

#include <windows.h>

namespace installer {

class UserHiveLoader {
 public:
  virtual ~UserHiveLoader() = default;

  // RegLoadKeyW: mounts the hive file `file` as the key `root`\`subkey`.
  // Returns the Win32 status; on failure nothing is mounted (Wine may still
  // leave an empty key behind).
  virtual LONG LoadHive(HKEY root, const wchar_t* subkey,
                        const wchar_t* file) = 0;

  // RegUnLoadKeyW: takes the hive mounted at `root`\`subkey` down. Returns
  // the Win32 status; a key still open on the hive makes it fail.
  virtual LONG UnloadHive(HKEY root, const wchar_t* subkey) = 0;
};

// The loader in use: the system's unless a test has put another in place.
UserHiveLoader& GetUserHiveLoader();

// Puts `loader` in place for the scope's lifetime (tests only; not
// thread-safe).
class ScopedUserHiveLoaderOverride {
 public:
  explicit ScopedUserHiveLoaderOverride(UserHiveLoader* loader);
  ScopedUserHiveLoaderOverride(const ScopedUserHiveLoaderOverride&) = delete;
  ScopedUserHiveLoaderOverride& operator=(const ScopedUserHiveLoaderOverride&) =
      delete;
  ~ScopedUserHiveLoaderOverride();

 private:
  UserHiveLoader* previous_;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_USER_CLEANUP_USER_HIVE_LOADER_WIN_H_
