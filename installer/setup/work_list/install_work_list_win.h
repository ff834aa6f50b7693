#ifndef INSTALLER_SETUP_WORK_LIST_INSTALL_WORK_LIST_WIN_H_
#define INSTALLER_SETUP_WORK_LIST_INSTALL_WORK_LIST_WIN_H_

// The one transactional list that lays a new version down, registers it with
// the updater and Windows, and ends the install at once or as an in-use update.
// Building it only reads the machine; running it changes it.

#include <string>

#include "kit/path_name.h"

namespace installer {

class WorkItemList;
struct InstallParams;

// Appends every item of the install, in order, to `list`. A repair from the
// current version's own stored archive keeps that version's files as they
// are and only registers it again.
void BuildInstallWorkItems(const InstallParams& params, WorkItemList* list);

// The Clients "lang" that a user-level install records for the installer's
// language tag: "en-us" in any case becomes its first two characters, as
// spelled; any other tag is kept whole.
std::wstring ClientsLanguageValue(std::wstring tag);

// Gives the browser's app-container processes read and execute access to
// `target` and `temp`; the result of the grant.
bool GrantCapabilityAccessCallback(const kit::PathName& target,
                                   const kit::PathName& temp);

// Lets every signed-in user read and delete what a machine-wide setup leaves
// in its metrics directory `dir` (Authenticated Users, inherited below it);
// the result of the grant.
bool GrantMetricsDirAccessCallback(const kit::PathName& dir);

}  // namespace installer

#endif  // INSTALLER_SETUP_WORK_LIST_INSTALL_WORK_LIST_WIN_H_
