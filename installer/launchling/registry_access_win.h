#ifndef INSTALLER_LAUNCHLING_REGISTRY_ACCESS_WIN_H_
#define INSTALLER_LAUNCHLING_REGISTRY_ACCESS_WIN_H_

// Registry access of the bootstrap installer, through advapi32 directly, into
// fixed buffers. Each call returns a Windows status code; the codes of their
// own are ERROR_NOT_SUPPORTED (50, wrong value type), ERROR_NO_DATA (232, a
// DWORD of the wrong size), ERROR_MORE_DATA (234, no room for the text and its
// NUL) and ERROR_BUFFER_OVERFLOW (111, a key path that does not fit).

#include <windows.h>

namespace launchling {

// Closes the key it holds when it goes out of scope.
class ScopedRegistryKey {
 public:
  ScopedRegistryKey() = default;
  ScopedRegistryKey(const ScopedRegistryKey&) = delete;
  ScopedRegistryKey& operator=(const ScopedRegistryKey&) = delete;
  ~ScopedRegistryKey() {
    if (key_) ::RegCloseKey(key_);
  }

  HKEY get() const { return key_; }
  HKEY* receive() { return &key_; }

 private:
  HKEY key_ = nullptr;
};

// RegOpenKeyExW of the updater's "Software\OrvaneSoftware\Update\ClientState\"
// followed by `app_guid`, under HKLM when `system_level` else HKCU, with
// `access` plus the 32-bit registry view, where the updater keeps its values.
// A key already in `*key` is closed first; `*key` is null after a failure.
LONG OpenClientStateKey(bool system_level, const wchar_t* app_guid,
                        REGSAM access, HKEY* key);

// RegQueryValueExW of a REG_SZ into `buffer` of `size` characters. Data without
// a terminating NUL is terminated when there is room, else ERROR_MORE_DATA; an
// odd last byte is dropped; empty data gives an empty text. Another type gives
// ERROR_NOT_SUPPORTED. A failure leaves `buffer` empty.
LONG ReadStringValue(HKEY key, const wchar_t* name, wchar_t* buffer,
                     DWORD size);

// RegQueryValueExW of a REG_DWORD: another type gives ERROR_NOT_SUPPORTED, data
// of another size than 4 bytes ERROR_NO_DATA. `*value` changes only on success.
LONG ReadDwordValue(HKEY key, const wchar_t* name, DWORD* value);

// RegSetValueExW of a REG_DWORD.
LONG WriteDwordValue(HKEY key, const wchar_t* name, DWORD value);

// RegSetValueExW of a REG_SZ, its terminating NUL included.
LONG WriteStringValue(HKEY key, const wchar_t* name, const wchar_t* value);

// Opens `key_path` under `root` for query (default registry view), reads a
// REG_SZ by the rule of ReadStringValue and closes the key.
bool ReadRegistryString(HKEY root, const wchar_t* key_path, const wchar_t* name,
                        wchar_t* buffer, DWORD size);

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_REGISTRY_ACCESS_WIN_H_
