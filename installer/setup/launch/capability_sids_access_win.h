#ifndef INSTALLER_SETUP_LAUNCH_CAPABILITY_SIDS_ACCESS_WIN_H_
#define INSTALLER_SETUP_LAUNCH_CAPABILITY_SIDS_ACCESS_WIN_H_

// Read and execute access to the installed files for the browser's processes
// that run in low-privilege app containers.

#include <vector>

#include "kit/path_name.h"

namespace installer {

// Adds allow entries (read and execute, inherited by files and folders below)
// for the browser's two app-container capability SIDs to the access-control
// list of each of `paths`, through kit::GetPathAcl. Every path is tried, even
// after one failed; true when every one was updated (an empty list is).
// False, touching no path, when the SIDs cannot be made. Logs nothing: the
// caller decides what a failure means.
bool GrantCapabilitySidsAccess(const std::vector<kit::PathName>& paths);

}  // namespace installer

#endif  // INSTALLER_SETUP_LAUNCH_CAPABILITY_SIDS_ACCESS_WIN_H_
