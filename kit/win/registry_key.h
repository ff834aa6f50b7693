#ifndef KIT_WIN_REGISTRY_KEY_H_
#define KIT_WIN_REGISTRY_KEY_H_

// An open registry key with its read, write, enumerate and delete operations,
// each returning the Win32 status of the call behind it, made through the
// registry in use (registry_api.h), which tests may replace.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// The sizes RegQueryInfoKeyW reports for a key; name lengths in characters
// without the terminating NUL, data sizes in bytes.
struct RegistryKeyInfo {
  DWORD subkey_count = 0;
  DWORD max_subkey_name_length = 0;
  DWORD value_count = 0;
  DWORD max_value_name_length = 0;
  DWORD max_value_data_size = 0;
};

// An open registry key, closed when its owner goes away. Every operation
// returns the Win32 status code of the call behind it (ERROR_SUCCESS, 0, on
// success). The registry view bits of the access mask the key was opened or
// created with (KEY_WOW64_32KEY, KEY_WOW64_64KEY) are kept and OR-ed into
// every access mask the key uses later, so the whole life of a key stays in
// one view. An empty value name means the key's default value.
class RegistryKey {
 public:
  static constexpr REGSAM kViewMask = KEY_WOW64_32KEY | KEY_WOW64_64KEY;

  RegistryKey() = default;
  // Opens as Open does; check Valid().
  RegistryKey(HKEY root, std::wstring_view subkey, REGSAM access);
  RegistryKey(RegistryKey&& other) noexcept;
  RegistryKey& operator=(RegistryKey&& other) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey();

  // `root` is a predefined key or an open key. Create makes a non-volatile
  // key together with its missing ancestors; `disposition` receives
  // REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. A key held before is
  // closed first.
  LONG Create(HKEY root, std::wstring_view subkey, REGSAM access);
  LONG CreateWithDisposition(HKEY root, std::wstring_view subkey,
                             DWORD* disposition, REGSAM access);
  LONG Open(HKEY root, std::wstring_view subkey, REGSAM access);
  void Close();

  bool Valid() const { return key_ != nullptr; }
  HKEY Handle() const { return key_; }
  REGSAM wow64_access() const { return wow64_access_; }
  // Gives up ownership of the handle.
  HKEY Take();

  // Values.
  bool HasValue(std::wstring_view name) const;
  // The raw form of RegQueryValueExW: `data` may be null to ask for the type
  // and the size only; `size` is in and out; `type` may be null.
  LONG ReadValue(std::wstring_view name, void* data, DWORD* size,
                 DWORD* type) const;
  // A REG_SZ, or a REG_EXPAND_SZ with its environment references expanded;
  // without the terminating NUL. Other types give ERROR_CANTREAD.
  LONG ReadValue(std::wstring_view name, std::wstring* out) const;
  LONG ReadDwordValue(std::wstring_view name, DWORD* out) const;
  LONG ReadQwordValue(std::wstring_view name, uint64_t* out) const;
  LONG ReadMultiStringValue(std::wstring_view name,
                            std::vector<std::wstring>* out) const;
  // Any type: the bytes exactly as stored.
  LONG ReadBinaryValue(std::wstring_view name, std::vector<uint8_t>* data,
                       DWORD* type) const;

  // `data` may be null when `size` is 0.
  LONG WriteValue(std::wstring_view name, const void* data, DWORD size,
                  DWORD type);
  // The bytes exactly as given, with `type`; no data for an empty vector.
  LONG WriteValue(std::wstring_view name, const std::vector<uint8_t>& data,
                  DWORD type);
  // REG_SZ.
  LONG WriteValue(std::wstring_view name, std::wstring_view text);
  LONG WriteDwordValue(std::wstring_view name, DWORD value);
  LONG WriteQwordValue(std::wstring_view name, uint64_t value);
  LONG WriteMultiStringValue(std::wstring_view name,
                             const std::vector<std::wstring>& texts);
  LONG DeleteValue(std::wstring_view name);

  // Enumeration. The two Enum calls are RegEnumValueW and RegEnumKeyExW:
  // lengths are in characters and include room for the NUL on the way in,
  // exclude it on the way out.
  LONG QueryInfo(RegistryKeyInfo* info) const;
  LONG EnumValue(DWORD index, wchar_t* name, DWORD* name_length, DWORD* type,
                 uint8_t* data, DWORD* data_size) const;
  LONG EnumSubkey(DWORD index, wchar_t* name, DWORD* name_length) const;
  LONG GetSubkeyNames(std::vector<std::wstring>* names) const;
  LONG GetValueNames(std::vector<std::wstring>* names) const;

  // Deletion of a subkey by its path below this key: with everything below
  // it, or only when it has no subkeys.
  LONG DeleteSubkeyTree(std::wstring_view subkey);
  LONG DeleteSubkey(std::wstring_view subkey);
  // Deletion of this key itself, whatever access it was opened with: with
  // everything below it, or only when it has no subkeys. The key is closed
  // when it was deleted. A hive's root (HKEY_LOCAL_MACHINE and its
  // siblings) is never deleted (ERROR_ACCESS_DENIED); neither is this key
  // through an empty subkey path (ERROR_INVALID_PARAMETER).
  LONG DeleteKeyAndSubkeys();
  LONG DeleteKeyWithoutSubkeys();

 private:
  // A REG_DWORD or REG_QWORD (`type`) into a number of its exact size.
  template <typename T>
  LONG ReadNumberValue(std::wstring_view name, DWORD type, T* out) const;
  // A second handle to this key with `access` (plus the key's view).
  LONG Reopen(REGSAM access, RegistryKey* out) const;

  HKEY key_ = nullptr;
  REGSAM wow64_access_ = 0;
  // Opened or created as the root of a hive, which is never deleted.
  bool is_hive_root_ = false;
};

}  // namespace kit

#endif  // KIT_WIN_REGISTRY_KEY_H_
