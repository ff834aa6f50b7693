#ifndef INSTALLER_UTIL_OPERATIONS_SENTINELS_WIN_H_
#define INSTALLER_UTIL_OPERATIONS_SENTINELS_WIN_H_

// The files in the user-data directory whose presence marks the browser's
// first run as done and the EULA as accepted.

#include "kit/path_name.h"

namespace installer {

// True when "First Run" exists in the user-data directory, and also when that
// directory cannot be determined: a user whose profile cannot be found is
// never treated as new.
bool FirstRunSentinelExists();

// The path of "EULA Accepted" in the user-data directory; false, with `path`
// untouched, when that directory cannot be determined.
bool GetEulaSentinelPath(kit::PathName* path);

}  // namespace installer

#endif  // INSTALLER_UTIL_OPERATIONS_SENTINELS_WIN_H_
