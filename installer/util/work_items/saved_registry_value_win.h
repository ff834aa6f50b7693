#ifndef INSTALLER_UTIL_WORK_ITEMS_SAVED_REGISTRY_VALUE_WIN_H_
#define INSTALLER_UTIL_WORK_ITEMS_SAVED_REGISTRY_VALUE_WIN_H_

#include <windows.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "kit/win/registry_key.h"

namespace installer {

// Keeps the type and bytes of a value that a registry item is about to
// change, so that its rollback can write the value back. `size` and `type`
// are what a query without data reported for the value. On a failed read
// `data` is left empty, the failure is logged and its code returned.
LONG SaveRegistryValue(const kit::RegistryKey& key, std::wstring_view name,
                       DWORD size, DWORD type, DWORD* saved_type,
                       std::vector<uint8_t>* saved_data);

}  // namespace installer

#endif  // INSTALLER_UTIL_WORK_ITEMS_SAVED_REGISTRY_VALUE_WIN_H_
