#ifndef INSTALLER_SETUP_UNINSTALL_FILE_PROG_ID_REMOVAL_WIN_H_
#define INSTALLER_SETUP_UNINSTALL_FILE_PROG_ID_REMOVAL_WIN_H_

// Removing the install mode's generic file ProgId, which no suffixed
// registration owns, and the document extensions that list it.

#include <windows.h>

namespace installer {

// Deletes root\"Software\Classes\"<generic file ProgId> and, for each
// candidate file extension that is a document one, the ProgId's name under
// the extension's "OpenWithProgids". Failures are only logged by the
// deletions.
void RemoveFileProgIdRegistration(HKEY root);

}  // namespace installer

#endif  // INSTALLER_SETUP_UNINSTALL_FILE_PROG_ID_REMOVAL_WIN_H_
