#ifndef INSTALLER_UTIL_SHELL_BROWSER_REGISTRATION_WIN_H_
#define INSTALLER_UTIL_SHELL_BROWSER_REGISTRATION_WIN_H_

// Writing the browser's shell registration under the hive of its install
// level, once and only when it is not already in place, and registering it
// for a list of URL protocols, through an elevated run of the installer when
// the user lacks the rights.

#include <string_view>

#include "installer/util/registration/registration_entry.h"
#include "kit/path_name.h"

namespace installer {

// Registers `program` with `suffix`; an empty one is taken from the switch
// "register-tresk-browser-suffix" of the installer's command line when it is
// there, else chosen for `program` (an older style in place is kept). A
// registration already complete is neither written nor announced. Else the
// ProgIds and file associations are written first, the application and
// scheme entries only once those succeeded, and the shell is told that
// associations changed whatever the result. A system-level install run by a
// user without administrator rights is left to an administrator: true,
// nothing written. False, writing nothing, when the suffix is not a sound
// one or the texts cannot be loaded. Without `best_effort` a failed list is
// rolled back; with it failures are passed over.
bool RegisterBrowserWithSuffix(const kit::PathName& program,
                               std::wstring_view suffix, bool best_effort);

// For the switch "register-tresk-browser": all or nothing.
bool RegisterBrowserEntries(const kit::PathName& program,
                            std::wstring_view suffix);

// For the install step, which goes on whatever the result: as much as can be
// written.
bool RegisterBrowserEntriesForInstall(const kit::PathName& program);

// Makes `program` a handler of each protocol of `protocols` with its ProgId:
// the browser's registration with `suffix` (chosen for `program` when empty;
// the suffix switch is not consulted), the protocols in its URL associations
// and a class key per protocol. Registrations in place are left alone. A
// system-level install run without administrator rights runs the installer
// elevated to do it when `elevate_if_not_admin`, and fails otherwise. False,
// writing nothing, when a protocol is not a URL scheme or the suffix is
// refused; false when a write fails (rolled back), no installer program is
// found, the elevated run does not start (a declined prompt) or it exits with
// a code other than 0.
bool RegisterBrowserForProtocols(const kit::PathName& program,
                                 std::wstring_view suffix,
                                 const ProtocolMap& protocols,
                                 bool elevate_if_not_admin);

}  // namespace installer

#endif  // INSTALLER_UTIL_SHELL_BROWSER_REGISTRATION_WIN_H_
