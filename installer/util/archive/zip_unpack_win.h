#ifndef INSTALLER_UTIL_ARCHIVE_ZIP_UNPACK_WIN_H_
#define INSTALLER_UTIL_ARCHIVE_ZIP_UNPACK_WIN_H_

// Unpacks a ZIP archive (a signed component package's payload) into a
// directory.

#include "installer/util/archive/archive_source.h"
#include "kit/path_name.h"

namespace installer {

// Unpacks every entry of the ZIP archive read from `source` below
// `destination`, which must exist. An entry whose name would leave the
// destination (see IsSafeArchiveEntryPath), is not UTF-8, or names a file that
// is already there (two entries of one name) fails the whole unpack, as does
// any damage the reader finds; the reason is logged at ERROR. A file whose
// bytes fail their checks is deleted; files unpacked before a failure stay,
// for the caller to remove with the directory.
bool UnzipToDirectory(ArchiveSource* source, const kit::PathName& destination);

}  // namespace installer

#endif  // INSTALLER_UTIL_ARCHIVE_ZIP_UNPACK_WIN_H_
