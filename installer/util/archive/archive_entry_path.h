#ifndef INSTALLER_UTIL_ARCHIVE_ARCHIVE_ENTRY_PATH_H_
#define INSTALLER_UTIL_ARCHIVE_ARCHIVE_ENTRY_PATH_H_

#include "kit/path_name.h"

namespace installer {

// Whether an entry path stored in an archive may be unpacked below
// `destination`: it must be relative (no root, drive or UNC prefix), name no
// parent directory, no alternate data stream (":") and no device (CON, NUL,
// COM1... with or without an extension), hold no control character and no
// component ending in a dot or a blank (which Windows would strip), and
// destination + path must stay below the destination.
bool IsSafeArchiveEntryPath(const kit::PathName& destination,
                            const kit::PathName& entry_path);

}  // namespace installer

#endif  // INSTALLER_UTIL_ARCHIVE_ARCHIVE_ENTRY_PATH_H_
