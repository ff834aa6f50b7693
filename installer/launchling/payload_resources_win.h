#ifndef INSTALLER_LAUNCHLING_PAYLOAD_RESOURCES_WIN_H_
#define INSTALLER_LAUNCHLING_PAYLOAD_RESOURCES_WIN_H_

// Finds the payload archive and `setup` among the program's resources and
// writes `setup` into the temporary directory, expanding it from its cabinet.

#include <windows.h>

#include "installer/launchling/exit_result_win.h"

namespace launchling {

// Scans the resources of types "B7", "BL" and "BN" of `module`, in that order,
// for the archive ("tresk...", whose name and type go to `archive_name` and
// `archive_type`) and `setup` ("setup..."), and writes `setup` into `temp_dir`
// (which ends with a backslash); `setup_path` names the file written:
// - "BN": `setup` itself, as "setup.exe": {0, 0};
// - "BL": a cabinet, written under its resource name, expanded to "setup.exe"
//   and deleted (its attempts raise `*max_attempts`): {0, 0}, or {115, 0}
//   when the expansion fails, leaving no "setup.exe";
// - "B7": a patch for the previous `setup`, under its resource name:
//   kSetupIsAPatch.
// A resource error gives {112, error} before the archive's type is known and
// {115, error} after; no archive {112, 2}; no `setup` {115, 2}; a path that
// does not fit {108, 0}; a failed write {116, error}, leaving no file.
ExitResult ExtractPayloadResources(HMODULE module, const wchar_t* temp_dir,
                                   wchar_t* setup_path, wchar_t* archive_name,
                                   wchar_t* archive_type, DWORD* max_attempts);

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_PAYLOAD_RESOURCES_WIN_H_
