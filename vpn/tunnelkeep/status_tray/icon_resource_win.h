#ifndef VPN_TUNNELKEEP_STATUS_TRAY_ICON_RESOURCE_WIN_H_
#define VPN_TUNNELKEEP_STATUS_TRAY_ICON_RESOURCE_WIN_H_

// The status tray's icon images: icon groups of the program's own resources,
// held as icon handles that go with their owner.

#include <windows.h>

#include "kit/win/owned_handle.h"

namespace vpn {

struct IconHandleTraits {
  using Handle = HICON;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle handle) { return handle != nullptr; }
  static void Close(Handle handle) { ::DestroyIcon(handle); }
};

using OwnedIcon = kit::GenericOwnedHandle<IconHandleTraits>;

// The 64 x 64 image of icon group `group_id` in the program's own module
// (LoadImageW): the notification area scales it to the size it shows. Empty
// when the module has no such group.
OwnedIcon LoadIconFromResource(int group_id);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_STATUS_TRAY_ICON_RESOURCE_WIN_H_
