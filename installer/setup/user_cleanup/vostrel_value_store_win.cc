#include "installer/setup/user_cleanup/vostrel_value_store_win.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/setup/user_cleanup/vostrel_brand_scope_win.h"
#include "installer/setup/user_cleanup/vostrel_keys.h"
#include "kit/string_conversions.h"
#include "kit/win/registry_key.h"
#include "kit/win/user_rights.h"

namespace installer {
namespace {

constexpr wchar_t kLocalSystemSid[] = L"S-1-5-18";

// The longest event name the store hands out, with its terminating NUL.
constexpr DWORD kMaxEventNameLength = 2048;

// The key of `kind` for `product_name` (empty for the kinds kept per
// product), with the brand in force.
std::wstring RecordKeyPath(VostrelRecordKind kind,
                           std::string_view product_name = {}) {
  return kit::UTF8ToWide(
      VostrelRecordKeyPath(kind, GetVostrelBrand(), product_name));
}

// Reading never leaves a key behind; any right to change the key creates it.
LONG OpenRecordKey(const std::wstring& path, REGSAM access,
                   kit::RegistryKey* key) {
  if ((access & (KEY_CREATE_SUB_KEY | KEY_SET_VALUE)) == 0) {
    return key->Open(HKEY_CURRENT_USER, path, access);
  }
  return key->Create(HKEY_CURRENT_USER, path, access);
}

// Deletes the value `name` and tells whether it is gone. The key is opened,
// never created: a removal that made keys would leave an uninstall's traces
// behind (a brand's pass would leave empty parents of its keys). A value of
// another type than expected must not pass for deleted, so only "no such
// value" (or no such key) counts.
bool DeleteValue(const std::wstring& path, const std::wstring& name) {
  kit::RegistryKey key;
  const LONG result =
      key.Open(HKEY_CURRENT_USER, path, KEY_SET_VALUE | KEY_QUERY_VALUE);
  if (result == ERROR_FILE_NOT_FOUND) return true;
  if (result != ERROR_SUCCESS) return false;
  key.DeleteValue(name);
  DWORD size = 0;
  return key.ReadValue(name, nullptr, &size, nullptr) == ERROR_FILE_NOT_FOUND;
}

bool WriteFlag(const std::wstring& path, std::string_view name) {
  kit::RegistryKey key;
  return OpenRecordKey(path, KEY_SET_VALUE, &key) == ERROR_SUCCESS &&
         key.WriteDwordValue(kit::UTF8ToWide(name), 1) == ERROR_SUCCESS;
}

// Deletes the key with everything below it; true once it cannot be opened.
bool DeleteRecordKey(const std::wstring& path) {
  kit::RegistryKey user(HKEY_CURRENT_USER, L"", KEY_WRITE);
  if (user.Valid()) user.DeleteSubkeyTree(path);
  kit::RegistryKey key;
  return key.Open(HKEY_CURRENT_USER, path, KEY_QUERY_VALUE) != ERROR_SUCCESS;
}

}  // namespace

VostrelValueStore::VostrelValueStore() = default;
VostrelValueStore::~VostrelValueStore() = default;

bool VostrelValueStore::CanAccess(VostrelAccess access) {
  // The token's user is asked each time rather than once per process: a
  // token query costs little next to the registry work that follows.
  std::wstring sid;
  kit::GetUserRights().GetUserSid(&sid);
  if (sid == kLocalSystemSid) return false;
  if (access == VostrelAccess::kRead) return true;
  switch (kit::GetUserRights().GetIntegrityLevel()) {
    case kit::IntegrityLevel::kMedium:
    case kit::IntegrityLevel::kHigh:
    case kit::IntegrityLevel::kSystem:
      return true;
    case kit::IntegrityLevel::kUnknown:
    case kit::IntegrityLevel::kUntrusted:
    case kit::IntegrityLevel::kLow:
      return false;
  }
  return false;
}

bool VostrelValueStore::SavePingTime(int32_t product, uint64_t time) {
  const std::string name = VostrelProductName(product);
  if (name.empty()) return false;
  kit::RegistryKey key;
  return OpenRecordKey(RecordKeyPath(VostrelRecordKind::kPingTimes),
                       KEY_SET_VALUE, &key) == ERROR_SUCCESS &&
         key.WriteQwordValue(kit::UTF8ToWide(name), time) == ERROR_SUCCESS;
}

std::optional<uint64_t> VostrelValueStore::LoadPingTime(int32_t product) {
  const std::string name = VostrelProductName(product);
  if (name.empty()) return std::nullopt;
  kit::RegistryKey key;
  uint64_t time = 0;
  if (OpenRecordKey(RecordKeyPath(VostrelRecordKind::kPingTimes),
                    KEY_QUERY_VALUE, &key) != ERROR_SUCCESS ||
      key.ReadQwordValue(kit::UTF8ToWide(name), &time) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return time;
}

bool VostrelValueStore::RemovePingTime(int32_t product) {
  const std::string name = VostrelProductName(product);
  if (name.empty()) return false;
  return DeleteValue(RecordKeyPath(VostrelRecordKind::kPingTimes),
                     kit::UTF8ToWide(name));
}

bool VostrelValueStore::SaveAccessPointCode(int32_t access_point,
                                            std::string_view code) {
  const std::string name = VostrelAccessPointName(access_point);
  if (name.empty()) return false;
  kit::RegistryKey key;
  return OpenRecordKey(RecordKeyPath(VostrelRecordKind::kAccessPointCodes),
                       KEY_SET_VALUE, &key) == ERROR_SUCCESS &&
         key.WriteValue(kit::UTF8ToWide(name), kit::UTF8ToWide(code)) ==
             ERROR_SUCCESS;
}

std::string VostrelValueStore::LoadAccessPointCode(int32_t access_point) {
  const std::string name = VostrelAccessPointName(access_point);
  if (name.empty()) return {};
  kit::RegistryKey key;
  std::wstring code;
  if (OpenRecordKey(RecordKeyPath(VostrelRecordKind::kAccessPointCodes),
                    KEY_QUERY_VALUE, &key) != ERROR_SUCCESS ||
      key.ReadValue(kit::UTF8ToWide(name), &code) != ERROR_SUCCESS) {
    return {};
  }
  return kit::WideToUTF8(code);
}

bool VostrelValueStore::RemoveAccessPointCode(int32_t access_point) {
  const std::string name = VostrelAccessPointName(access_point);
  if (name.empty()) return false;
  return DeleteValue(RecordKeyPath(VostrelRecordKind::kAccessPointCodes),
                     kit::UTF8ToWide(name));
}

bool VostrelValueStore::RefreshAccessPointCodes() { return false; }

bool VostrelValueStore::AddEvent(int32_t product, std::string_view event) {
  const std::string name = VostrelProductName(product);
  if (name.empty()) return false;
  return WriteFlag(RecordKeyPath(VostrelRecordKind::kEvents, name), event);
}

std::vector<std::string> VostrelValueStore::LoadEvents(int32_t product) {
  const std::string name = VostrelProductName(product);
  if (name.empty()) return {};
  kit::RegistryKey key;
  if (OpenRecordKey(RecordKeyPath(VostrelRecordKind::kEvents, name),
                    KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return {};
  }
  std::vector<std::string> events;
  std::array<wchar_t, kMaxEventNameLength> buffer = {};
  for (DWORD index = 0;; ++index) {
    DWORD length = kMaxEventNameLength;
    const LONG result =
        key.EnumValue(index, buffer.data(), &length, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) return events;
    if (result != ERROR_SUCCESS) return {};
    events.push_back(kit::WideToUTF8(std::wstring_view(buffer.data(), length)));
  }
}

bool VostrelValueStore::RemoveEvent(int32_t product, std::string_view event) {
  const std::string name = VostrelProductName(product);
  if (name.empty()) return false;
  return DeleteValue(RecordKeyPath(VostrelRecordKind::kEvents, name),
                     kit::UTF8ToWide(event));
}

bool VostrelValueStore::RemoveAllEvents(int32_t product) {
  const std::string name = VostrelProductName(product);
  if (name.empty()) return false;
  return DeleteRecordKey(RecordKeyPath(VostrelRecordKind::kEvents, name));
}

bool VostrelValueStore::AddStatefulEvent(int32_t product,
                                         std::string_view event) {
  const std::string name = VostrelProductName(product);
  if (name.empty()) return false;
  return WriteFlag(RecordKeyPath(VostrelRecordKind::kStatefulEvents, name),
                   event);
}

bool VostrelValueStore::HasStatefulEvent(int32_t product,
                                         std::string_view event) {
  const std::string name = VostrelProductName(product);
  if (name.empty()) return false;
  kit::RegistryKey key;
  DWORD value = 0;
  return OpenRecordKey(RecordKeyPath(VostrelRecordKind::kStatefulEvents, name),
                       KEY_QUERY_VALUE, &key) == ERROR_SUCCESS &&
         key.ReadDwordValue(kit::UTF8ToWide(event), &value) == ERROR_SUCCESS;
}

bool VostrelValueStore::RemoveAllStatefulEvents(int32_t product) {
  const std::string name = VostrelProductName(product);
  if (name.empty()) return false;
  return DeleteRecordKey(
      RecordKeyPath(VostrelRecordKind::kStatefulEvents, name));
}

void VostrelValueStore::RemoveEmptyKeys() {
  for (const VostrelRecordKind kind :
       {VostrelRecordKind::kAccessPointCodes, VostrelRecordKind::kEvents,
        VostrelRecordKind::kStatefulEvents, VostrelRecordKind::kPingTimes}) {
    DeleteKeyIfEmpty(RecordKeyPath(kind));
  }
  DeleteKeyIfEmpty(kit::UTF8ToWide(kVostrelBaseKey));
  DeleteKeyIfEmpty(L"Software\\Palisor\\Common");
  DeleteKeyIfEmpty(L"Software\\Palisor");
}

void DeleteKeyIfEmpty(std::wstring_view path) {
  {
    kit::RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, path, KEY_QUERY_VALUE) != ERROR_SUCCESS) {
      return;
    }
    kit::RegistryKeyInfo info;
    if (key.QueryInfo(&info) != ERROR_SUCCESS || info.subkey_count != 0 ||
        info.value_count != 0) {
      return;
    }
  }
  kit::RegistryKey user(HKEY_CURRENT_USER, L"", KEY_WRITE);
  if (user.Valid()) user.DeleteSubkeyTree(path);
}

}  // namespace installer
