#include "installer/util/work_items/registry_key_backup_win.h"

#include <algorithm>
#include <utility>

#include "kit/logging.h"

namespace installer {
namespace {

constexpr REGSAM kBackupAccess =
    READ_CONTROL | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE;
// The longest names the registry allows, terminating NUL included.
constexpr DWORD kMaxValueNameBuffer = 16384;
constexpr DWORD kMaxKeyNameBuffer = 256;

}  // namespace

bool RegistryKeyBackup::KeyData::Initialize(const kit::RegistryKey& key) {
  kit::RegistryKeyInfo info;
  LONG result = key.QueryInfo(&info);
  if (result != ERROR_SUCCESS) {
    LOG(ERROR) << "Failed getting info of key to backup, result: " << result;
    return false;
  }
  std::vector<wchar_t> name(
      std::max(info.max_subkey_name_length, info.max_value_name_length) + 1);

  std::vector<ValueData> values;
  if (info.value_count > 0) {
    std::vector<uint8_t> data(std::max<DWORD>(info.max_value_data_size, 1));
    for (DWORD index = 0; index < info.value_count;) {
      DWORD name_length = static_cast<DWORD>(name.size());
      DWORD data_size = static_cast<DWORD>(data.size());
      DWORD type = REG_NONE;
      result = key.EnumValue(index, name.data(), &name_length, &type,
                             data.data(), &data_size);
      if (result == ERROR_SUCCESS) {
        values.push_back(
            {std::wstring(name.data(), name_length),
             std::vector<uint8_t>(data.begin(), data.begin() + data_size),
             type});
        ++index;
        continue;
      }
      if (result == ERROR_NO_MORE_ITEMS) break;
      if (result == ERROR_MORE_DATA) {
        // The value grew since the query: retry the same index with room
        // for what the call reported. The name's length is not always
        // reported; then make room for the longest name there can be.
        bool grew = false;
        if (data_size > data.size()) {
          data.resize(data_size);
          grew = true;
        }
        if (name_length + 1 > name.size()) {
          name.resize(name_length + 1);
          grew = true;
        }
        if (!grew && name.size() < kMaxValueNameBuffer) {
          name.resize(kMaxValueNameBuffer);
          grew = true;
        }
        if (grew) continue;
      }
      LOG(ERROR) << "Failed backing up value " << index
                 << ", result: " << result;
      return false;
    }
  }

  std::map<std::wstring, KeyData> subkeys;
  for (DWORD index = 0; index < info.subkey_count;) {
    DWORD name_length = static_cast<DWORD>(name.size());
    result = key.EnumSubkey(index, name.data(), &name_length);
    if (result == ERROR_SUCCESS) {
      subkeys.emplace(std::wstring(name.data(), name_length), KeyData());
      ++index;
      continue;
    }
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result == ERROR_MORE_DATA) {
      const DWORD wanted = std::max<DWORD>(
          name_length + 1, name.size() < kMaxKeyNameBuffer
                               ? kMaxKeyNameBuffer
                               : static_cast<DWORD>(name.size()));
      if (wanted > name.size()) {
        name.resize(wanted);
        continue;
      }
    }
    LOG(ERROR) << "Failed getting name of subkey " << index
               << " for backup, result: " << result;
    return false;
  }

  for (auto& [subkey_name, subkey_data] : subkeys) {
    kit::RegistryKey subkey;
    result = subkey.Open(key.Handle(), subkey_name, kBackupAccess);
    if (result != ERROR_SUCCESS) {
      LOG(ERROR) << "Failed opening subkey \"" << subkey_name
                 << "\" for backup, result: " << result;
      return false;
    }
    if (!subkey_data.Initialize(subkey)) {
      LOG(ERROR) << "Failed backing up subkey \"" << subkey_name << "\"";
      return false;
    }
  }

  values_ = std::move(values);
  subkeys_ = std::move(subkeys);
  return true;
}

bool RegistryKeyBackup::KeyData::WriteTo(kit::RegistryKey& key) const {
  for (const ValueData& value : values_) {
    const LONG result = key.WriteValue(value.name, value.data, value.type);
    if (result != ERROR_SUCCESS) {
      LOG(ERROR) << "Failed writing value \"" << value.name
                 << "\", result: " << result;
      return false;
    }
  }
  for (const auto& [name, data] : subkeys_) {
    kit::RegistryKey subkey;
    LONG result = subkey.Create(key.Handle(), name, KEY_WRITE);
    if (result != ERROR_SUCCESS) {
      LOG(ERROR) << "Failed creating subkey \"" << name
                 << "\", result: " << result;
      return false;
    }
    if (!data.WriteTo(subkey)) return false;
  }
  return true;
}

RegistryKeyBackup::RegistryKeyBackup() = default;

RegistryKeyBackup::~RegistryKeyBackup() = default;

bool RegistryKeyBackup::Initialize(HKEY predefined_root,
                                   std::wstring_view key_path,
                                   REGSAM wow64_access) {
  kit::RegistryKey key;
  const LONG result =
      key.Open(predefined_root, key_path, wow64_access | kBackupAccess);
  if (result == ERROR_FILE_NOT_FOUND) {
    key_data_.reset();
    return true;
  }
  if (result != ERROR_SUCCESS) {
    LOG(ERROR) << "Failed to open key at " << key_path
               << " to create backup, result: " << result;
    return false;
  }
  auto key_data = std::make_unique<KeyData>();
  if (!key_data->Initialize(key)) {
    LOG(ERROR) << "Failed to backup key at " << key_path;
    return false;
  }
  key_data_ = std::move(key_data);
  return true;
}

bool RegistryKeyBackup::WriteTo(HKEY predefined_root,
                                std::wstring_view key_path,
                                REGSAM wow64_access) const {
  if (!key_data_) return true;
  kit::RegistryKey key;
  const LONG result =
      key.Create(predefined_root, key_path, wow64_access | KEY_WRITE);
  if (result != ERROR_SUCCESS) {
    LOG(ERROR) << "Failed to create destination key at " << key_path
               << " to write backup, result: " << result;
    return false;
  }
  if (!key_data_->WriteTo(key)) {
    LOG(ERROR) << "Failed to write key data.";
    return false;
  }
  return true;
}

}  // namespace installer
