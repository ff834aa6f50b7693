#ifndef INSTALLER_UTIL_ARCHIVE_ARCHIVE_UNPACK_WIN_H_
#define INSTALLER_UTIL_ARCHIVE_ARCHIVE_UNPACK_WIN_H_

#include <cstddef>
#include <cstdint>

#include "installer/util/archive/archive_source.h"
#include "installer/util/archive/archive_unpack_status.h"
#include "kit/path_name.h"

namespace installer {

// Unpack every entry of a 7z archive below `destination` (which must exist or
// be creatable). Files already written stay when a later entry fails; no partly
// written file is left. After success `output_file`, when given, names the last
// file entry unpacked.
UnPackStatus UnPackArchive(const kit::PathName& archive,
                           const kit::PathName& destination,
                           kit::PathName* output_file);
// The same for an archive held in memory, which the caller keeps alive during
// the call.
UnPackStatus UnPackArchiveFromMemory(const uint8_t* data, size_t size,
                                     const kit::PathName& destination,
                                     kit::PathName* output_file);
// The same for an archive read through `source`, such as one inside a mapped
// image whose reads must be guarded against faults.
UnPackStatus UnPackArchiveFromSource(ArchiveSource* source,
                                     const kit::PathName& destination,
                                     kit::PathName* output_file);

}  // namespace installer

#endif  // INSTALLER_UTIL_ARCHIVE_ARCHIVE_UNPACK_WIN_H_
