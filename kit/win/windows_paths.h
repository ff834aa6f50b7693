#ifndef KIT_WIN_WINDOWS_PATHS_H_
#define KIT_WIN_WINDOWS_PATHS_H_

// The process's path lookup, with the kit's own keys (kit/path_lookup.h)
// answered from the running program and Windows' folders.

#include "kit/path_lookup.h"

namespace kit {

// Lives until the process ends. The kit's keys are answered by the shell
// folders in use (kit/win/shell_folders.h); keys built on other keys (the
// program's directory, Quick Launch, the system's temporary directory) look
// those up here, so an override of the base moves them too. A folder the
// shell does not know (the application-shortcuts folder on some systems)
// has no answer.
PathLookup& GetPathLookup();

}  // namespace kit

#endif  // KIT_WIN_WINDOWS_PATHS_H_
