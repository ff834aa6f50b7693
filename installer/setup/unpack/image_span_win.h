#ifndef INSTALLER_SETUP_UNPACK_IMAGE_SPAN_WIN_H_
#define INSTALLER_SETUP_UNPACK_IMAGE_SPAN_WIN_H_

// Where a module loaded as a data file or an image resource lies in memory,
// found without reading more of it than its headers.

#include <windows.h>

#include "installer/util/archive/archive_unpack_status.h"
#include "kit/byte_cursor.h"

namespace installer {

// The span of `module`, which LoadLibraryExW loaded with
// LOAD_LIBRARY_AS_DATAFILE and/or LOAD_LIBRARY_AS_IMAGE_RESOURCE: a data-file
// mapping (low tag bit set) spans its VirtualQuery region; an image mapping
// spans the SizeOfImage of its PE headers. On failure, with an ERROR line:
// UnpackArchiveNotFound for headers that are no PE image,
// UnpackArchiveOpenFailed when the region cannot be queried, and
// UnpackIoDeviceError when reading the headers met an in-page error.
UnPackStatus GetModuleImageSpan(HMODULE module, kit::ConstByteRange* span);

}  // namespace installer

#endif  // INSTALLER_SETUP_UNPACK_IMAGE_SPAN_WIN_H_
