#include "kit/win/registry_native.h"

#include <winternl.h>

// Documented in the driver kit, not declared by the toolchain's headers.
extern "C" NTSTATUS NTAPI NtDeleteKey(HANDLE key_handle);

namespace kit {

LONG DeleteKeyByHandle(HKEY key) {
  return static_cast<LONG>(::RtlNtStatusToDosError(NtDeleteKey(key)));
}

}  // namespace kit
