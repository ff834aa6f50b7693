#ifndef INSTALLER_LAUNCHLING_RESOURCE_FILE_WRITER_WIN_H_
#define INSTALLER_LAUNCHLING_RESOURCE_FILE_WRITER_WIN_H_

// Writes a resource of the program's image to a file, straight from the mapped
// image.

#include <windows.h>

namespace launchling {

// Writes the `size` bytes at `data` to a new file at `path`, in writes of at
// most 8 MiB taken directly from `data`. False, with the failing call's error
// as the thread's last error, when the file cannot be created or a write
// fails; a partial file is deleted. No bytes give an empty file.
bool WriteResourceToFile(const void* data, DWORD size, const wchar_t* path);

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_RESOURCE_FILE_WRITER_WIN_H_
