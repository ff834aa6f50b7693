#ifndef INSTALLER_UTIL_REGISTRATION_REGISTRATION_SUFFIX_WIN_H_
#define INSTALLER_UTIL_REGISTRATION_REGISTRATION_SUFFIX_WIN_H_

// The current user's registration suffixes, how the suffix of a registration
// in place is recognised and that of a new one chosen, and the browser's app
// user model id.

#include <string>
#include <string_view>

#include "kit/command_line_args.h"
#include "kit/path_name.h"

namespace installer {

// "." and the user name (GetUserNameW). False, with an ERROR line, when the
// system cannot tell the name; callers then skip this style.
bool GetOldStyleUserSuffix(std::wstring* suffix);

// "." and 26 characters from the user's SID, made once per process. The
// process's own token always has a user: failing to read it ends the process.
bool GetNewStyleUserSuffix(std::wstring* suffix);

enum class RegistrationCheck : int32_t {
  // The browser ProgId's open command, the current user first.
  ProgId = 0,
  // The StartMenuInternet client's open command, the current user first.
  Shell = 1,
  // The same, in the machine hive only.
  ShellMachineOnly = 2,
};

// Whether the open command of `check`'s key with `suffix` names `program`
// (the same file, a hard link included). A readable current-user value is the
// answer even when it names another program.
bool IsBrowserRegisteredWithSuffix(const kit::PathName& program,
                                   std::wstring_view suffix,
                                   RegistrationCheck check);
bool QuickIsBrowserRegistered(const kit::PathName& program,
                              std::wstring_view suffix);

// The suffix of `program`'s registration in place, the new style when none
// is found.
std::wstring GetBrowserRegistrationSuffix(const kit::PathName& program);

// The suffix for a registration about to be written: an older style already
// in place for `program` is kept.
std::wstring ChooseRegistrationSuffix(const kit::PathName& program);

// The mode's base app id, the suffix the switch "register-tresk-browser-suffix"
// names (an empty value adds none) or, without the switch and when
// `per_user`, the new-style suffix; shortened to 64 characters. False, with an
// ERROR line, when the switch's value is not a sound suffix.
bool GetBrowserAppUserModelId(bool per_user, std::wstring* id);

// The installer's command line, the process's own unless a test replaced it.
const kit::CommandLineArgs& GetInstallerCommandLine();

// Replaces the installer's command line for the scope.
class ScopedInstallerCommandLineOverride {
 public:
  explicit ScopedInstallerCommandLineOverride(kit::CommandLineArgs command);
  ScopedInstallerCommandLineOverride(
      const ScopedInstallerCommandLineOverride&) = delete;
  ScopedInstallerCommandLineOverride& operator=(
      const ScopedInstallerCommandLineOverride&) = delete;
  ~ScopedInstallerCommandLineOverride();

 private:
  kit::CommandLineArgs command_;
  const kit::CommandLineArgs* previous_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_REGISTRATION_REGISTRATION_SUFFIX_WIN_H_
