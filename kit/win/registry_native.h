#ifndef KIT_WIN_REGISTRY_NATIVE_H_
#define KIT_WIN_REGISTRY_NATIVE_H_

#include <windows.h>

namespace kit {

// Deletes the key that `key` refers to (opened with DELETE access) without
// needing its parent. Fails when the key still has subkeys. Returns a Win32
// code.
LONG DeleteKeyByHandle(HKEY key);

}  // namespace kit

#endif  // KIT_WIN_REGISTRY_NATIVE_H_
