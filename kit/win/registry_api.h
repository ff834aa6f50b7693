#ifndef KIT_WIN_REGISTRY_API_H_
#define KIT_WIN_REGISTRY_API_H_

// The registry calls behind RegistryKey, one method per Win32 call, so that
// tests can make any of them fail: the system's registry cannot be made to.

#include <windows.h>

namespace kit {

// Every method returns the Win32 status of its call (ERROR_SUCCESS, 0, on
// success) and, when it fails, leaves its out-parameters unspecified; a key
// handle comes back only on success. Lengths of names are in characters:
// room for the terminating NUL on the way in, without it on the way out.
class RegistryApi {
 public:
  virtual ~RegistryApi() = default;

  // RegCreateKeyExW of a non-volatile key, without class or security
  // attributes; `disposition` receives REG_CREATED_NEW_KEY or
  // REG_OPENED_EXISTING_KEY.
  virtual LONG CreateKey(HKEY root, const wchar_t* subkey, REGSAM access,
                         HKEY* key, DWORD* disposition) = 0;
  // RegOpenKeyExW.
  virtual LONG OpenKey(HKEY root, const wchar_t* subkey, REGSAM access,
                       HKEY* key) = 0;
  // RegCloseKey.
  virtual LONG CloseKey(HKEY key) = 0;
  // RegQueryValueExW. A null `data` asks for the type and size only; a
  // buffer too small for the value gives ERROR_MORE_DATA with the size the
  // value needs in `size`.
  virtual LONG QueryValue(HKEY key, const wchar_t* name, DWORD* type,
                          BYTE* data, DWORD* size) = 0;
  // RegSetValueExW; `data` may be null when `size` is 0.
  virtual LONG SetValue(HKEY key, const wchar_t* name, DWORD type,
                        const BYTE* data, DWORD size) = 0;
  // RegDeleteValueW; ERROR_FILE_NOT_FOUND for a missing value.
  virtual LONG DeleteValue(HKEY key, const wchar_t* name) = 0;
  // RegQueryInfoKeyW for the counts of subkeys and values and the longest
  // subkey name, value name and value data.
  virtual LONG QueryInfoKey(HKEY key, DWORD* subkey_count,
                            DWORD* max_subkey_name_length, DWORD* value_count,
                            DWORD* max_value_name_length,
                            DWORD* max_value_data_size) = 0;
  // RegEnumValueW; `type`, `data` and `data_size` may be null. Too small a
  // buffer gives ERROR_MORE_DATA, the end ERROR_NO_MORE_ITEMS.
  virtual LONG EnumValue(HKEY key, DWORD index, wchar_t* name,
                         DWORD* name_length, DWORD* type, BYTE* data,
                         DWORD* data_size) = 0;
  // RegEnumKeyExW; as EnumValue for the subkeys' names.
  virtual LONG EnumKey(HKEY key, DWORD index, wchar_t* name,
                       DWORD* name_length) = 0;
  // RegDeleteKeyExW of a subkey without subkeys, in the registry view `view`.
  virtual LONG DeleteKey(HKEY key, const wchar_t* subkey, REGSAM view) = 0;
  // RegDeleteTreeW without a subkey: deletes the key's values and subkeys,
  // not the key itself.
  virtual LONG DeleteTree(HKEY key) = 0;
  // NtDeleteKey: deletes the key the handle (opened with DELETE access)
  // refers to; fails while it has subkeys.
  virtual LONG DeleteKeyByHandle(HKEY key) = 0;
};

// The registry in use: the system's unless a test has put another in place.
RegistryApi& GetRegistryApi();

// The system's registry, for wrappers that pass calls through.
RegistryApi& GetSystemRegistryApi();

// Puts `api` in place for the scope's lifetime (tests only; not thread-safe).
class ScopedRegistryApiOverride {
 public:
  explicit ScopedRegistryApiOverride(RegistryApi* api);
  ScopedRegistryApiOverride(const ScopedRegistryApiOverride&) = delete;
  ScopedRegistryApiOverride& operator=(const ScopedRegistryApiOverride&) =
      delete;
  ~ScopedRegistryApiOverride();

 private:
  RegistryApi* previous_;
};

}  // namespace kit

#endif  // KIT_WIN_REGISTRY_API_H_
