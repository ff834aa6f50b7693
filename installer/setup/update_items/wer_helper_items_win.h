#ifndef INSTALLER_SETUP_UPDATE_ITEMS_WER_HELPER_ITEMS_WIN_H_
#define INSTALLER_SETUP_UPDATE_ITEMS_WER_HELPER_ITEMS_WIN_H_

// The registration of the browser's Windows Error Reporting helper DLL, and
// the removal of the registrations of the DLLs of older versions.

#include <windows.h>

#include <string>

#include "installer/util/work_items/work_item_list_win.h"
#include "kit/path_name.h"

namespace installer {

// The key (native view) whose values, named after a helper DLL's full path and
// holding the DWORD 0, tell Windows Error Reporting which DLLs to load.
std::wstring GetWerHelperRegistryPath();

// Whether `value_name` names the helper DLL in a version directory of the
// install at `target`: "<target>\<version>\tresk_wer.dll", the path compared
// without ASCII case and the version a valid one.
bool IsVersionedWerHelperPath(const kit::PathName& target,
                              std::wstring_view value_name);

// Appends a best-effort deletion of every value under the helper key at
// `root` that `IsVersionedWerHelperPath` accepts; the values of other programs
// and other installs stay.
void AddOldWerHelperRegistrationCleanupItems(HKEY root,
                                             const kit::PathName& target,
                                             WorkItemList* list);

// Appends the best-effort items that create the helper key at `root` and
// register `dll_path` under it.
void AddWerHelperRegistration(HKEY root, const kit::PathName& dll_path,
                              WorkItemList* list);

}  // namespace installer

#endif  // INSTALLER_SETUP_UPDATE_ITEMS_WER_HELPER_ITEMS_WIN_H_
