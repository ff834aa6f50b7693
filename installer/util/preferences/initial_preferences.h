#ifndef INSTALLER_UTIL_PREFERENCES_INITIAL_PREFERENCES_H_
#define INSTALLER_UTIL_PREFERENCES_INITIAL_PREFERENCES_H_

// The install options setup takes from the preferences file named by
// "installerdata", from a few switches and from the environment, read through
// the keys of their "distribution" dictionary.

#include <functional>
#include <string>
#include <string_view>

#include "kit/command_line_args.h"
#include "kit/json/json_value.h"
#include "kit/path_name.h"

namespace installer {

// How a preferences file was read.
enum class PreferencesFileRead { kRead, kMissing, kFailed };

// Reads the whole file at `path` into `contents`.
using PreferencesFileReader = std::function<PreferencesFileRead(
    const kit::PathName& path, std::string* contents)>;

// The UTF-8 value of an environment variable; empty when it is unset.
using EnvironmentReader = std::function<std::string(std::string_view name)>;

class InitialPreferences {
 public:
  // Empty preferences: every accessor answers false.
  InitialPreferences();

  // The process's preferences, read on first use from its own command line,
  // its environment and the file named there (Windows only:
  // initial_preferences_win.cc).
  static const InitialPreferences& ForCurrentProcess();

  // The file named by "installerdata" (when there is the switch), then the
  // switches in a fixed order, then "log-file", then the environment: each
  // later source wins over the earlier ones.
  void Initialize(const kit::CommandLineArgs& command_line,
                  const PreferencesFileReader& read_file,
                  const EnvironmentReader& read_environment);

  // Parses the file's text. A missing file is silent and an unreadable one
  // logged; either leaves empty preferences.
  void ReadFile(const kit::PathName& path,
                const PreferencesFileReader& read_file);

  // True when `text` holds a JSON object, which becomes the preferences.
  // Otherwise a WARNING names the reason and the preferences are empty. The
  // legacy keys are applied in both cases.
  bool Parse(std::string_view text);

  // The boolean at `name` in "distribution", a dotted path; false when there
  // is none.
  bool GetBool(std::string_view name, bool* value) const;
  // The string under the key `name` of "distribution"; false, with `value`
  // untouched, when there is none or it is empty.
  bool GetString(std::string_view name, std::string* value) const;
  // GetString, as a path.
  bool GetPath(std::string_view name, kit::PathName* value) const;

  // The install level the run asks for: the boolean "system_level", which the
  // switch "system-level" and the updater's environment also set; false when
  // there is none.
  bool IsSystemLevel() const;

  // A file was read and held a JSON object.
  bool read_from_file() const { return read_from_file_; }
  // The whole tree, always a dictionary.
  const kit::JsonValue& root() const { return root_; }

 private:
  // The "distribution" dictionary, or null. It is looked up on every use, so
  // it can never point into a tree that has been replaced.
  const kit::JsonValue* distribution() const;
  // Older keys that stand for newer ones.
  void EnforceLegacyPreferences();

  kit::JsonValue root_;
  bool read_from_file_ = false;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_PREFERENCES_INITIAL_PREFERENCES_H_
