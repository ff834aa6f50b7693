#ifndef INSTALL_MODES_INSTALL_PATH_H_
#define INSTALL_MODES_INSTALL_PATH_H_

// What an installed program's own path says about its install: the mode's
// suffix in the product directory, and whether the path lies in a given
// directory such as Program Files.

#include <string>
#include <string_view>

#include "install_modes/install_modes.h"

namespace install_modes {

// The install suffix in `exe_path` as written there, such as "-Beta" for
// D:\Programs\nimbrook\Kestrav-Beta\Application\156.1.98.0\tunnelkeep.exe. Only
// the last "\Application" (any case) counts: it must end the path or be
// followed by a backslash, and the path component before it must begin with
// "Kestrav" (any case). Anything else gives the empty suffix.
std::wstring GetInstallSuffixFromPath(std::wstring_view exe_path);

// The row whose install suffix equals `suffix` (any case); the stable row for
// any other suffix.
const InstallMode& InstallModeForSuffix(std::wstring_view suffix);

// True when `path` is `directory` or lies below it (any case). Trailing
// backslashes of `directory` are ignored; a directory that is empty without
// them contains nothing.
bool IsPathInDirectory(std::wstring_view path, std::wstring_view directory);

}  // namespace install_modes

#endif  // INSTALL_MODES_INSTALL_PATH_H_
