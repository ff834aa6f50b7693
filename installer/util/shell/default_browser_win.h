#ifndef INSTALLER_UTIL_SHELL_DEFAULT_BROWSER_WIN_H_
#define INSTALLER_UTIL_SHELL_DEFAULT_BROWSER_WIN_H_

// Whether the browser is the user's default for web pages, leading the user
// to make it so, and the beacons that record the answer.

#include <cstdint>
#include <span>
#include <string>

#include "installer/util/shell/association_registration_win.h"
#include "kit/path_name.h"

namespace installer {

enum class DefaultBrowserState : int32_t {
  // The shell could not be asked.
  Undetermined = 0,
  NotDefault = 1,
  IsDefault = 2,
  // Every name is handled by this product, at least one by another install
  // mode (the beta of a stable install, say).
  OtherModeIsDefault = 3,
};

// Who handles each of `names` (URL protocols or file extensions, as `kind`
// says), asked in order until one belongs to no mode of this product: a
// failed query counts as a foreign handler. `program` chooses the
// registration suffix of the ProgIds that are its own. An empty list is
// IsDefault.
DefaultBrowserState ProbeDefaultHandlerState(
    const kit::PathName& program, std::span<const wchar_t* const> names,
    AssociationKind kind);

// The state for "http" and "https", with the beacons updated to it.
DefaultBrowserState QueryDefaultBrowserState(const kit::PathName& program);
// The same, under the name the install steps call.
DefaultBrowserState UpdateDefaultBrowserBeacons(const kit::PathName& program);

// Registers `program` and leads the user to make it the default browser:
// Windows lets only the user choose, in its default-apps settings, so those
// are opened unless the probe finds `program`'s registration the default for
// "http" and "https" already; then the per-user entries of older Windows are
// written (always in HKEY_CURRENT_USER; a failure there is only logged). False
// when the mode may not be the default, the registration fails or the
// settings cannot be opened.
bool MakeDefaultBrowser(const kit::PathName& program);

// The mode's base app name and the suffix of `program`'s registration: the
// name under which the browser is a registered application.
std::wstring GetRegisteredAppName(const kit::PathName& program);

// "LastWasDefault" written and "FirstNotDefault" removed for a default
// state, "FirstNotDefault" written for NotDefault, nothing for Undetermined.
void UpdateDefaultBrowserBeaconsFor(DefaultBrowserState state);

}  // namespace installer

#endif  // INSTALLER_UTIL_SHELL_DEFAULT_BROWSER_WIN_H_
