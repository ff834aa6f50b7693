#ifndef INSTALL_MODES_INSTALL_DETAILS_WIN_H_
#define INSTALL_MODES_INSTALL_DETAILS_WIN_H_

// Builds `InstallDetails` from an installed program's path, the environment and
// the updater's registry values. Nothing here fails visibly: every unreadable
// input falls back to a default.

#include <memory>
#include <string>
#include <string_view>

#include "install_modes/channel.h"
#include "install_modes/install_details.h"
#include "install_modes/install_modes.h"

namespace install_modes {

// Builds the record for the running executable and makes it the process-wide
// one.
void BuildPrimaryInstallInfo();

// The record for a program at `exe_path`: the mode from the path's install
// suffix, system level when the mode allows it and the path lies in Program
// Files, the channel from the updater's values of that level.
std::unique_ptr<InstallDetails> MakeInstallDetails(std::wstring_view exe_path);

// True when `path` lies in the directory named by "PROGRAMFILES",
// "PROGRAMFILES(X86)" or "PROGRAMW6432".
bool IsPathInProgramFiles(std::wstring_view path);

// Reads the updater's "ap" value and cohort name of `mode` at the install level
// into `ap` and `cohort_name` (when given; empty when unreadable) and decides
// the channel from `channel_value` (null: none), see DecideChannel.
DetermineChannelResult DetermineChannel(const InstallMode& mode,
                                        bool system_level,
                                        const wchar_t* channel_value,
                                        std::wstring* ap,
                                        std::wstring* cohort_name);

}  // namespace install_modes

#endif  // INSTALL_MODES_INSTALL_DETAILS_WIN_H_
