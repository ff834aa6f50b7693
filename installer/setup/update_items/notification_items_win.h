#ifndef INSTALLER_SETUP_UPDATE_ITEMS_NOTIFICATION_ITEMS_WIN_H_
#define INSTALLER_SETUP_UPDATE_ITEMS_NOTIFICATION_ITEMS_WIN_H_

// The registration of the notification helper as the local COM server behind
// the mode's toast activator class.

#include <windows.h>

#include "installer/util/work_items/work_item_list_win.h"
#include "kit/path_name.h"

namespace installer {

// Appends the items that drop every earlier registration of the toast
// activator (both registry views), ask COM for the class once it is gone, and
// register `helper_path` as its local server at `root`. The probe is
// best-effort; the key items fail the list.
void AddNativeNotificationWorkItems(HKEY root, const kit::PathName& helper_path,
                                    WorkItemList* list);

// Asks COM for an instance of `clsid` as a local server: true when COM says
// the class is not registered (REGDB_E_CLASSNOTREG). Any other answer is
// logged; an object that came back is released at once. COM must be
// initialised on the calling thread.
bool ProbeNotificationActivator(const CLSID& clsid);

}  // namespace installer

#endif  // INSTALLER_SETUP_UPDATE_ITEMS_NOTIFICATION_ITEMS_WIN_H_
