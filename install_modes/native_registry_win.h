#ifndef INSTALL_MODES_NATIVE_REGISTRY_WIN_H_
#define INSTALL_MODES_NATIVE_REGISTRY_WIN_H_

// A minimal registry reader over ntdll's native key functions, usable before
// anything else of the process is set up. It builds the native key path itself
// and applies the WOW64 redirection itself, since the native functions do
// neither. No failure is logged: every one is a false.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "install_modes/registry_redirection.h"

namespace install_modes {

// Finds the native functions, the current user's key path and whether the
// process runs under WOW64. Runs again on the next use for as long as it fails.
bool InitNativeRegistryPaths();

// The native path of `root` ending with a backslash; empty when initialisation
// fails.
std::wstring GetRegistryRootPath(RegistryRoot root);

// ApplyWow64Redirection with the facts of this system and process.
void ApplyWow64Redirection(RegistryRoot root, uint32_t access,
                           std::wstring* path);

// Opens `key_path` (null: the root itself) below `root` with `access`
// (KEY_WOW64_* bits select the view). Key paths of 256 units or more fail
// before any system call. `key` is set to INVALID_HANDLE_VALUE first; `status`,
// when given, receives the native status of the open.
bool OpenRegistryKey(RegistryRoot root, const wchar_t* key_path,
                     uint32_t access, HANDLE* key, LONG* status);

// Closes a key opened by OpenRegistryKey.
void CloseRegistryKey(HANDLE key);

// Reads the type and data of `value_name` under `key`.
bool QueryRegistryValue(HANDLE key, const wchar_t* value_name, uint32_t* type,
                        std::vector<uint8_t>* data);

// A REG_DWORD of at least four bytes; `value` is untouched on failure.
bool QueryRegValueDWORD(RegistryRoot root, uint32_t access,
                        const wchar_t* key_path, const wchar_t* value_name,
                        uint32_t* value);

// A REG_SZ or REG_EXPAND_SZ (unexpanded), up to its first NUL.
bool QueryRegValueSZByHandle(HANDLE key, const wchar_t* value_name,
                             std::wstring* value);
bool QueryRegValueSZ(RegistryRoot root, uint32_t access,
                     const wchar_t* key_path, const wchar_t* value_name,
                     std::wstring* value);

}  // namespace install_modes

#endif  // INSTALL_MODES_NATIVE_REGISTRY_WIN_H_
