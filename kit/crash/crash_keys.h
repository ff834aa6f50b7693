#ifndef KIT_CRASH_CRASH_KEYS_H_
#define KIT_CRASH_CRASH_KEYS_H_

// Process-wide crash keys: short named texts that a crash report carries,
// each kept to its own maximum size. They live in fixed storage, so that a
// crashing process copies them out without allocating or locking.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

inline constexpr size_t kMaxCrashKeys = 256;
inline constexpr size_t kMaxCrashKeyNameSize = 39;
inline constexpr size_t kMaxCrashKeyValueSize = 256;

// One key. Making one registers its name for the rest of the process; a
// later key of the same name is the same key, with the size it was first
// given. A name is ASCII without '=' or line breaks, at most
// kMaxCrashKeyNameSize bytes; a size is 1 to kMaxCrashKeyValueSize. When all
// kMaxCrashKeys places are taken, a new key records nothing (and says so
// once in the log).
class CrashKey {
 public:
  CrashKey(std::string_view name, size_t max_size);

  // Keeps the first max_size bytes of `value` (a cut may fall inside a
  // character: the size is in bytes).
  void Set(std::string_view value) const;
  // Leaves the key out of reports until it is set again.
  void Clear() const;

 private:
  int slot_;  // -1 when the key records nothing.
};

// The value of a set key; nothing when it is clear or was never made.
std::optional<std::string> GetCrashKeyValue(std::string_view name);

// The set keys in the order they were first made, as report text
// (kit/crash/report_text.h), written into `buffer`; returns the bytes
// written. A key whose line does not fit is left out. Takes no lock and
// allocates nothing: a value being set on another thread at that moment may
// come out torn.
size_t WriteCrashKeys(char* buffer, size_t capacity);

// Clears every key (tests; the names stay registered).
void ClearCrashKeysForTesting();

}  // namespace kit

#endif  // KIT_CRASH_CRASH_KEYS_H_
