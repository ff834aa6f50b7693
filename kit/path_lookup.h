#ifndef KIT_PATH_LOOKUP_H_
#define KIT_PATH_LOOKUP_H_

// Paths known by number: the kit's own folders and those of providers that
// register a range of keys, with cached answers and per-key overrides for
// tests. The process's lookup, with the kit's keys answered by Windows, is
// kit/win/windows_paths.h.

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "kit/path_name.h"

namespace kit {

// The kit's keys. Providers of other parts of the system take keys from
// kKitPathKeyEnd upwards.
enum PathKey : int {
  PATH_PROGRAM_FILE = 1,  // The running program's own file.
  PATH_PROGRAM_DIR = 3,   // The directory of PATH_PROGRAM_FILE.
  PATH_MODULE_DIR = 4,    // The directory of the module holding the code.
  PATH_ASSETS_DIR = 5,    // The program's assets: PATH_MODULE_DIR.
  PATH_TEMP_DIR = 6,      // The user's temporary directory.
  PATH_DESKTOP = 8,       // The user's desktop.
  PATH_SOURCE_ROOT = 10,  // Two levels above PATH_PROGRAM_DIR.
  PATH_GENERATED_TEST_DATA = 11,  // Generated test data: PATH_MODULE_DIR.
  PATH_PROGRAM_FILES_32 = 104,    // 32-bit Program Files ("(x86)" on x64).
  PATH_COMMON_PROGRAMS = 107,     // The Start menu's Programs, all users.
  PATH_USER_PROGRAMS = 108,       // The Start menu's Programs, this user.
  PATH_COMMON_STARTUP = 109,      // The Startup folder, all users.
  PATH_USER_STARTUP = 110,        // The Startup folder, this user.
  PATH_ROAMING_APP_DATA = 111,    // The user's roaming application data.
  PATH_LOCAL_APP_DATA = 112,      // The user's local application data.
  PATH_APP_SHORTCUTS = 114,       // The application-shortcuts folder.
  PATH_COMMON_DESKTOP = 115,      // The desktop shared by all users.
  // PATH_ROAMING_APP_DATA\Microsoft\Internet Explorer\Quick Launch.
  PATH_QUICK_LAUNCH = 116,
  PATH_TASKBAR_PINS = 117,  // PATH_QUICK_LAUNCH\User Pinned\TaskBar.
  // The Windows directory's "SystemTemp" when it exists, else
  // PATH_PROGRAM_FILES: a temporary directory users cannot write to.
  PATH_SYSTEM_TEMP = 120,
  PATH_PROGRAM_FILES = 121,     // Program Files of the system's own width.
  PATH_PROGRAM_FILES_64 = 122,  // 64-bit Program Files.
  PATH_COMMON_APP_DATA = 123,   // Application data of all users.
};

inline constexpr int kKitPathKeyEnd = 1000;

// Answers the keys of its range: true with the path in `path`, or false with
// `path` untouched. A provider may look other keys up through the lookup
// that called it.
using PathProvider = bool (*)(int key, PathName* path);

// A thread-safe table of providers by key range. An answer is kept once found;
// an override answers one key until removed, and setting or removing one drops
// every kept answer, since answers may have been built from the overridden
// key.
class PathLookup {
 public:
  PathLookup() = default;
  PathLookup(const PathLookup&) = delete;
  PathLookup& operator=(const PathLookup&) = delete;

  // The override, a kept answer, or the answer of the provider whose range
  // holds `key`. False, with `path` untouched, when there is none or the
  // provider fails (a failure is not kept: the next call asks again).
  bool Get(int key, PathName* path);

  // `provider` answers the keys `first` to `end` - 1. A range that overlaps
  // another one ends the process, unless it is the same provider registered
  // for the same range again, which changes nothing.
  void RegisterProvider(PathProvider provider, int first, int end);

  // Forgets every kept answer (the folders behind them have moved).
  void ClearCache();

 private:
  friend class ScopedPathOverride;

  struct Range {
    PathProvider provider;
    int first;
    int end;
  };

  void SetOverride(int key, const PathName& path);
  void RemoveOverride(int key);
  // Called with `mutex_` held.
  void DropAnswersLocked();

  std::mutex mutex_;
  std::vector<Range> ranges_;
  std::map<int, PathName> cache_;
  std::map<int, std::vector<PathName>> overrides_;
  // Counts the changes that drop kept answers, so that an answer whose
  // provider ran across such a change is not kept.
  uint64_t generation_ = 0;
};

// Makes `lookup` answer `key` with `path` for the life of the scope. Scopes
// for one key nest: the innermost wins, and the previous one holds again
// when it ends.
class ScopedPathOverride {
 public:
  ScopedPathOverride(PathLookup& lookup, int key, const PathName& path);
  ScopedPathOverride(const ScopedPathOverride&) = delete;
  ScopedPathOverride& operator=(const ScopedPathOverride&) = delete;
  ~ScopedPathOverride();

 private:
  PathLookup* const lookup_;
  const int key_;
};

}  // namespace kit

#endif  // KIT_PATH_LOOKUP_H_
