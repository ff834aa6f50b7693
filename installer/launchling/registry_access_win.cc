#include "installer/launchling/registry_access_win.h"

#include "installer/launchling/bounded_text.h"
#include "installer/launchling/exit_result_win.h"

namespace launchling {
namespace {

constexpr wchar_t kClientStateKeyPath[] =
    L"Software\\OrvaneSoftware\\Update\\ClientState\\";

}  // namespace

LONG OpenClientStateKey(bool system_level, const wchar_t* app_guid,
                        REGSAM access, HKEY* key) {
  if (*key) {
    ::RegCloseKey(*key);
    *key = nullptr;
  }
  wchar_t path[kPathChars];
  if (!BoundedCopy(path, kPathChars, kClientStateKeyPath) ||
      !BoundedAppend(path, kPathChars, app_guid)) {
    return ERROR_BUFFER_OVERFLOW;
  }
  const LONG status =
      ::RegOpenKeyExW(system_level ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                      path, 0, access | KEY_WOW64_32KEY, key);
  if (status != ERROR_SUCCESS) *key = nullptr;
  return status;
}

LONG ReadStringValue(HKEY key, const wchar_t* name, wchar_t* buffer,
                     DWORD size) {
  if (size == 0) return ERROR_MORE_DATA;
  DWORD type = REG_NONE;
  DWORD bytes = size * sizeof(wchar_t);
  LONG status = ::RegQueryValueExW(key, name, nullptr, &type,
                                   reinterpret_cast<BYTE*>(buffer), &bytes);
  if (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
    const DWORD chars = bytes / sizeof(wchar_t);
    if (type != REG_SZ) {
      status = ERROR_NOT_SUPPORTED;
    } else if (status == ERROR_SUCCESS &&
               !(chars > 0 && buffer[chars - 1] == L'\0')) {
      if (chars < size) {
        buffer[chars] = L'\0';
      } else {
        status = ERROR_MORE_DATA;
      }
    }
  }
  // A failed read may have left part of the data behind.
  if (status != ERROR_SUCCESS) buffer[0] = L'\0';
  return status;
}

LONG ReadDwordValue(HKEY key, const wchar_t* name, DWORD* value) {
  DWORD type = REG_NONE;
  DWORD data = 0;
  DWORD bytes = sizeof(data);
  const LONG status = ::RegQueryValueExW(
      key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &bytes);
  if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return status;
  if (type != REG_DWORD) return ERROR_NOT_SUPPORTED;
  if (status == ERROR_MORE_DATA || bytes != sizeof(data)) return ERROR_NO_DATA;
  *value = data;
  return ERROR_SUCCESS;
}

LONG WriteDwordValue(HKEY key, const wchar_t* name, DWORD value) {
  return ::RegSetValueExW(key, name, 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

LONG WriteStringValue(HKEY key, const wchar_t* name, const wchar_t* value) {
  const DWORD bytes = (::lstrlenW(value) + 1) * sizeof(wchar_t);
  return ::RegSetValueExW(key, name, 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(value), bytes);
}

bool ReadRegistryString(HKEY root, const wchar_t* key_path, const wchar_t* name,
                        wchar_t* buffer, DWORD size) {
  ScopedRegistryKey key;
  if (::RegOpenKeyExW(root, key_path, 0, KEY_QUERY_VALUE, key.receive()) !=
      ERROR_SUCCESS) {
    return false;
  }
  return ReadStringValue(key.get(), name, buffer, size) == ERROR_SUCCESS;
}

}  // namespace launchling
