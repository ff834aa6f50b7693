#ifndef INSTALL_MODES_INSTALL_UTIL_H_
#define INSTALL_MODES_INSTALL_UTIL_H_

// Identity and channel of the running program, read from the process-wide
// `InstallDetails` on every call. Calling any of these before the record (with
// its mode) is set ends the process.

#include <string>

#include "install_modes/install_modes.h"

namespace install_modes {

// The mode's base app id ("Kestrav", "KestravBeta", ...), owned by the mode
// table.
const wchar_t* GetBaseAppId();

// A copy of the mode's display name ("Kestrav", "Kestrav Beta", ...).
std::wstring GetBaseAppName();

// "extended" when `include_extended` and the install follows the
// extended-stable track; else the channel text ("", "beta", "dev" or
// "nightly").
std::wstring GetChannelName(bool include_extended);

// The channel text as a `Channel`, "nightly" counting as CANARY.
Channel GetChannel();

}  // namespace install_modes

#endif  // INSTALL_MODES_INSTALL_UTIL_H_
