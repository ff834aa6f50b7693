#include "kit/win/registry_key.h"

#include <cstring>
#include <utility>

#include "kit/win/registry_api.h"

namespace kit {
namespace {

// Registry calls take NUL-terminated names.
std::wstring Terminated(std::wstring_view text) { return std::wstring(text); }

// Text from registry bytes: up to the first NUL, or all of it when the
// writer left the terminator out.
std::wstring TextFromBytes(const std::vector<uint8_t>& bytes) {
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
  const size_t nul = text.find(L'\0');
  if (nul != std::wstring::npos) text.resize(nul);
  return text;
}

// The pseudo handles of the hives (HKEY_CLASSES_ROOT and its siblings),
// which a delete must never be aimed at.
bool IsPredefinedKey(HKEY key) {
  const auto value = reinterpret_cast<ULONG_PTR>(key);
  return value >= reinterpret_cast<ULONG_PTR>(HKEY_CLASSES_ROOT) &&
         value <= reinterpret_cast<ULONG_PTR>(HKEY_CURRENT_USER_LOCAL_SETTINGS);
}

// A path that names no key below a hive's pseudo handle opens the hive's
// root itself.
bool NamesHiveRoot(HKEY root, std::wstring_view subkey) {
  return IsPredefinedKey(root) &&
         subkey.find_first_not_of(L'\\') == std::wstring_view::npos;
}

// The longest names the registry allows, in characters.
constexpr DWORD kMaxKeyNameLength = 255;
constexpr DWORD kMaxValueNameLength = 16383;

// Every name `enum_at` (RegEnumKeyExW or RegEnumValueW by index) gives, in
// index order. `length` is the longest name the key reported; a longer name
// that appears meanwhile gets room up to `max_length`.
template <typename EnumAt>
LONG CollectNames(DWORD length, DWORD max_length, EnumAt enum_at,
                  std::vector<std::wstring>* names) {
  std::vector<std::wstring> found;
  std::wstring buffer(length + 1, L'\0');
  for (DWORD index = 0;;) {
    DWORD name_length = static_cast<DWORD>(buffer.size());
    const LONG result = enum_at(index, buffer.data(), &name_length);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result == ERROR_MORE_DATA && buffer.size() < max_length + 1) {
      buffer.resize(max_length + 1);
      continue;
    }
    if (result != ERROR_SUCCESS) return result;
    found.emplace_back(buffer.data(), name_length);
    ++index;
  }
  *names = std::move(found);
  return ERROR_SUCCESS;
}

LONG ExpandEnvironment(const std::wstring& text, std::wstring* out) {
  DWORD size = static_cast<DWORD>(text.size()) + 1;
  for (;;) {
    std::wstring buffer(size, L'\0');
    const DWORD needed =
        ::ExpandEnvironmentStringsW(text.c_str(), buffer.data(), size);
    if (needed == 0) return static_cast<LONG>(::GetLastError());
    if (needed <= size) {
      buffer.resize(needed - 1);
      *out = std::move(buffer);
      return ERROR_SUCCESS;
    }
    size = needed;
  }
}

}  // namespace

RegistryKey::RegistryKey(HKEY root, std::wstring_view subkey, REGSAM access) {
  Open(root, subkey, access);
}

RegistryKey::RegistryKey(RegistryKey&& other) noexcept
    : key_(std::exchange(other.key_, nullptr)),
      wow64_access_(other.wow64_access_),
      is_hive_root_(other.is_hive_root_) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  if (this != &other) {
    Close();
    key_ = std::exchange(other.key_, nullptr);
    wow64_access_ = other.wow64_access_;
    is_hive_root_ = other.is_hive_root_;
  }
  return *this;
}

RegistryKey::~RegistryKey() { Close(); }

LONG RegistryKey::Create(HKEY root, std::wstring_view subkey, REGSAM access) {
  DWORD disposition = 0;
  return CreateWithDisposition(root, subkey, &disposition, access);
}

LONG RegistryKey::CreateWithDisposition(HKEY root, std::wstring_view subkey,
                                        DWORD* disposition, REGSAM access) {
  Close();
  HKEY key = nullptr;
  const LONG result = GetRegistryApi().CreateKey(
      root, Terminated(subkey).c_str(), access, &key, disposition);
  if (result == ERROR_SUCCESS) {
    key_ = key;
    wow64_access_ = access & kViewMask;
    is_hive_root_ = NamesHiveRoot(root, subkey);
  }
  return result;
}

LONG RegistryKey::Open(HKEY root, std::wstring_view subkey, REGSAM access) {
  Close();
  HKEY key = nullptr;
  const LONG result =
      GetRegistryApi().OpenKey(root, Terminated(subkey).c_str(), access, &key);
  if (result == ERROR_SUCCESS) {
    key_ = key;
    wow64_access_ = access & kViewMask;
    is_hive_root_ = NamesHiveRoot(root, subkey);
  }
  return result;
}

void RegistryKey::Close() {
  if (key_) {
    GetRegistryApi().CloseKey(key_);
    key_ = nullptr;
  }
  wow64_access_ = 0;
  is_hive_root_ = false;
}

HKEY RegistryKey::Take() {
  wow64_access_ = 0;
  is_hive_root_ = false;
  return std::exchange(key_, nullptr);
}

bool RegistryKey::HasValue(std::wstring_view name) const {
  return ReadValue(name, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

LONG RegistryKey::ReadValue(std::wstring_view name, void* data, DWORD* size,
                            DWORD* type) const {
  return GetRegistryApi().QueryValue(key_, Terminated(name).c_str(), type,
                                     static_cast<BYTE*>(data), size);
}

LONG RegistryKey::ReadBinaryValue(std::wstring_view name,
                                  std::vector<uint8_t>* data,
                                  DWORD* type) const {
  const std::wstring value_name = Terminated(name);
  DWORD size = 0;
  RegistryApi& api = GetRegistryApi();
  LONG result = api.QueryValue(key_, value_name.c_str(), type, nullptr, &size);
  // The value may grow between the two calls: ask again with the size the
  // failed read reported.
  while (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
    std::vector<uint8_t> buffer(size);
    DWORD read = size;
    result = api.QueryValue(key_, value_name.c_str(), type,
                            buffer.empty() ? nullptr : buffer.data(), &read);
    if (result == ERROR_SUCCESS) {
      buffer.resize(read);
      *data = std::move(buffer);
      return ERROR_SUCCESS;
    }
    size = read;
  }
  return result;
}

LONG RegistryKey::ReadValue(std::wstring_view name, std::wstring* out) const {
  std::vector<uint8_t> bytes;
  DWORD type = REG_NONE;
  const LONG result = ReadBinaryValue(name, &bytes, &type);
  if (result != ERROR_SUCCESS) return result;
  if (type == REG_SZ) {
    *out = TextFromBytes(bytes);
    return ERROR_SUCCESS;
  }
  if (type == REG_EXPAND_SZ)
    return ExpandEnvironment(TextFromBytes(bytes), out);
  return ERROR_CANTREAD;
}

template <typename T>
LONG RegistryKey::ReadNumberValue(std::wstring_view name, DWORD type,
                                  T* out) const {
  T value = 0;
  DWORD size = sizeof(value);
  DWORD stored_type = REG_NONE;
  const LONG result = ReadValue(name, &value, &size, &stored_type);
  // A value too large for the number is some other kind of value.
  if (result == ERROR_MORE_DATA) return ERROR_CANTREAD;
  if (result != ERROR_SUCCESS) return result;
  if (stored_type != type || size != sizeof(value)) return ERROR_CANTREAD;
  *out = value;
  return ERROR_SUCCESS;
}

LONG RegistryKey::ReadDwordValue(std::wstring_view name, DWORD* out) const {
  return ReadNumberValue(name, REG_DWORD, out);
}

LONG RegistryKey::ReadQwordValue(std::wstring_view name, uint64_t* out) const {
  return ReadNumberValue(name, REG_QWORD, out);
}

LONG RegistryKey::ReadMultiStringValue(std::wstring_view name,
                                       std::vector<std::wstring>* out) const {
  std::vector<uint8_t> bytes;
  DWORD type = REG_NONE;
  const LONG result = ReadBinaryValue(name, &bytes, &type);
  if (result != ERROR_SUCCESS) return result;
  if (type != REG_MULTI_SZ) return ERROR_CANTREAD;
  std::wstring all(bytes.size() / sizeof(wchar_t), L'\0');
  if (!all.empty()) std::memcpy(all.data(), bytes.data(), all.size() * 2);
  out->clear();
  // The list ends at an empty string (the double NUL) or with the data.
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find(L'\0', start);
    if (end == std::wstring::npos) end = all.size();
    if (end == start) break;
    out->emplace_back(all, start, end - start);
    start = end + 1;
  }
  return ERROR_SUCCESS;
}

LONG RegistryKey::WriteValue(std::wstring_view name, const void* data,
                             DWORD size, DWORD type) {
  return GetRegistryApi().SetValue(key_, Terminated(name).c_str(), type,
                                   static_cast<const BYTE*>(data), size);
}

LONG RegistryKey::WriteValue(std::wstring_view name,
                             const std::vector<uint8_t>& data, DWORD type) {
  return WriteValue(name, data.empty() ? nullptr : data.data(),
                    static_cast<DWORD>(data.size()), type);
}

LONG RegistryKey::WriteValue(std::wstring_view name, std::wstring_view text) {
  const std::wstring data = Terminated(text);
  return WriteValue(name, data.c_str(),
                    static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)),
                    REG_SZ);
}

LONG RegistryKey::WriteDwordValue(std::wstring_view name, DWORD value) {
  return WriteValue(name, &value, sizeof(value), REG_DWORD);
}

LONG RegistryKey::WriteQwordValue(std::wstring_view name, uint64_t value) {
  return WriteValue(name, &value, sizeof(value), REG_QWORD);
}

LONG RegistryKey::WriteMultiStringValue(
    std::wstring_view name, const std::vector<std::wstring>& texts) {
  std::wstring data;
  for (const std::wstring& text : texts) {
    data.append(text);
    data.push_back(L'\0');
  }
  data.push_back(L'\0');
  return WriteValue(name, data.data(),
                    static_cast<DWORD>(data.size() * sizeof(wchar_t)),
                    REG_MULTI_SZ);
}

LONG RegistryKey::DeleteValue(std::wstring_view name) {
  return GetRegistryApi().DeleteValue(key_, Terminated(name).c_str());
}

LONG RegistryKey::QueryInfo(RegistryKeyInfo* info) const {
  return GetRegistryApi().QueryInfoKey(
      key_, &info->subkey_count, &info->max_subkey_name_length,
      &info->value_count, &info->max_value_name_length,
      &info->max_value_data_size);
}

LONG RegistryKey::EnumValue(DWORD index, wchar_t* name, DWORD* name_length,
                            DWORD* type, uint8_t* data,
                            DWORD* data_size) const {
  return GetRegistryApi().EnumValue(key_, index, name, name_length, type, data,
                                    data_size);
}

LONG RegistryKey::EnumSubkey(DWORD index, wchar_t* name,
                             DWORD* name_length) const {
  return GetRegistryApi().EnumKey(key_, index, name, name_length);
}

LONG RegistryKey::GetSubkeyNames(std::vector<std::wstring>* names) const {
  RegistryKeyInfo info;
  const LONG result = QueryInfo(&info);
  if (result != ERROR_SUCCESS) return result;
  return CollectNames(
      info.max_subkey_name_length, kMaxKeyNameLength,
      [this](DWORD index, wchar_t* name, DWORD* length) {
        return EnumSubkey(index, name, length);
      },
      names);
}

LONG RegistryKey::GetValueNames(std::vector<std::wstring>* names) const {
  RegistryKeyInfo info;
  const LONG result = QueryInfo(&info);
  if (result != ERROR_SUCCESS) return result;
  return CollectNames(
      info.max_value_name_length, kMaxValueNameLength,
      [this](DWORD index, wchar_t* name, DWORD* length) {
        return EnumValue(index, name, length, nullptr, nullptr, nullptr);
      },
      names);
}

LONG RegistryKey::DeleteSubkeyTree(std::wstring_view subkey) {
  // An empty path would name this key itself.
  if (subkey.empty()) return ERROR_INVALID_PARAMETER;
  RegistryKey key;
  const LONG result =
      key.Open(key_, subkey,
               DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE |
                   KEY_SET_VALUE | wow64_access_);
  if (result != ERROR_SUCCESS) return result;
  return key.DeleteKeyAndSubkeys();
}

LONG RegistryKey::DeleteSubkey(std::wstring_view subkey) {
  if (subkey.empty()) return ERROR_INVALID_PARAMETER;
  return GetRegistryApi().DeleteKey(key_, Terminated(subkey).c_str(),
                                    wow64_access_);
}

LONG RegistryKey::DeleteKeyAndSubkeys() {
  RegistryKey tree;
  LONG result = Reopen(
      DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE, &tree);
  if (result != ERROR_SUCCESS) return result;
  // Empties the key (subkeys and values), then removes the key itself.
  RegistryApi& api = GetRegistryApi();
  result = api.DeleteTree(tree.Handle());
  if (result != ERROR_SUCCESS) return result;
  result = api.DeleteKeyByHandle(tree.Handle());
  if (result == ERROR_SUCCESS) Close();
  return result;
}

LONG RegistryKey::DeleteKeyWithoutSubkeys() {
  RegistryKey key;
  LONG result = Reopen(DELETE, &key);
  if (result != ERROR_SUCCESS) return result;
  result = GetRegistryApi().DeleteKeyByHandle(key.Handle());
  if (result == ERROR_SUCCESS) Close();
  return result;
}

LONG RegistryKey::Reopen(REGSAM access, RegistryKey* out) const {
  if (!key_) return ERROR_INVALID_HANDLE;
  if (is_hive_root_ || IsPredefinedKey(key_)) return ERROR_ACCESS_DENIED;
  // An empty path opens the same key again, with a fresh access check.
  return out->Open(key_, L"", access | wow64_access_);
}

}  // namespace kit
