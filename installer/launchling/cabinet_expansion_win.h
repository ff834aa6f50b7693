#ifndef INSTALLER_LAUNCHLING_CABINET_EXPANSION_WIN_H_
#define INSTALLER_LAUNCHLING_CABINET_EXPANSION_WIN_H_

// Expands `setup` from the cabinet it is shipped in, through the system's
// cabinet library.

namespace launchling {

// Writes the file held in the cabinet at `cabinet_path` (a full path) to
// `destination_path`, whatever its name inside, with the entry's creation time
// and its read-only, hidden, system and archive attributes; a cabinet of
// several files leaves the last one. True only when the library read the whole
// cabinet without an error, a file was completed and every write to it
// succeeded; otherwise no destination file is left. A partial or spanned
// cabinet fails.
bool ExpandCabinet(const wchar_t* cabinet_path,
                   const wchar_t* destination_path);

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_CABINET_EXPANSION_WIN_H_
