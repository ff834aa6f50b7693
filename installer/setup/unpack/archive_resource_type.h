#ifndef INSTALLER_SETUP_UNPACK_ARCHIVE_RESOURCE_TYPE_H_
#define INSTALLER_SETUP_UNPACK_ARCHIVE_RESOURCE_TYPE_H_

// Which resource types carry a compressed payload.

#include <string_view>

namespace installer {

// True for "B7" in either letter case and nothing else: a compressed payload
// holds the inner archive or a patch; any other type is the inner archive
// itself.
bool IsCompressedResourceType(std::wstring_view type);

}  // namespace installer

#endif  // INSTALLER_SETUP_UNPACK_ARCHIVE_RESOURCE_TYPE_H_
