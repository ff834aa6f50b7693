#ifndef INSTALLER_SETUP_UNPACK_ARCHIVE_RESOURCE_WIN_H_
#define INSTALLER_SETUP_UNPACK_ARCHIVE_RESOURCE_WIN_H_

// The payload that the bootstrap installer carries as a resource, unpacked
// straight out of its mapped file: payloads run to hundreds of megabytes and
// are never copied whole.

#include <windows.h>

#include <string>

#include "installer/util/archive/archive_unpack_status.h"
#include "kit/byte_cursor.h"
#include "kit/path_name.h"

namespace installer {

// Unpacks the resource `name` of `type` in `module`, which lies in `image`,
// into `output_dir`. A compressed type ("B7") sets `out_path` to the last file
// unpacked; any other type is the inner archive and leaves `out_path` alone.
// A resource that cannot be found, loaded, locked or is empty gives
// UnpackArchiveNotFound; an in-page error while reading it gives
// UnpackIoDeviceError. The status is recorded in the unpack histogram.
UnPackStatus LoadArchiveResource(HMODULE module, kit::ConstByteRange image,
                                 const std::wstring& name,
                                 const std::wstring& type,
                                 const kit::PathName& output_dir,
                                 kit::PathName* out_path);

// Maps the bootstrap file at `launchling_path` as a data file and image
// resource and unpacks its resource as LoadArchiveResource does. A file that
// is missing or not a PE image gives UnpackArchiveNotFound; one that cannot be
// loaded otherwise, or whose region cannot be queried,
// UnpackArchiveOpenFailed. Every outcome is recorded in the unpack histogram.
UnPackStatus UnpackArchiveFromResource(const kit::PathName& launchling_path,
                                       const std::wstring& name,
                                       const std::wstring& type,
                                       const kit::PathName& output_dir,
                                       kit::PathName* out_path);

}  // namespace installer

#endif  // INSTALLER_SETUP_UNPACK_ARCHIVE_RESOURCE_WIN_H_
