#ifndef KIT_WIN_SYSTEM_DIRECTORY_H_
#define KIT_WIN_SYSTEM_DIRECTORY_H_

// Where the system's own programs live, and where a process that may outlive
// a folder its starter deletes is started.

#include "kit/path_name.h"

namespace kit {

// The system directory (GetSystemDirectoryW), never a variable of the
// environment; empty when the system does not give it. No install removes
// it, so a process that may outlive a folder its starter deletes is started
// there rather than in the starter's current directory, which it would hold.
PathName SystemDirectory();

}  // namespace kit

#endif  // KIT_WIN_SYSTEM_DIRECTORY_H_
