#ifndef INSTALLER_UTIL_WORK_ITEMS_REGISTRY_KEY_BACKUP_WIN_H_
#define INSTALLER_UTIL_WORK_ITEMS_REGISTRY_KEY_BACKUP_WIN_H_

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/win/registry_key.h"

namespace installer {

// An in-memory copy of a registry key tree (every value with its type and
// bytes, every subkey), so that a deleted tree can be put back. Class names,
// security descriptors and write times are not kept.
class RegistryKeyBackup {
 public:
  // One value as stored; an empty name is the key's default value.
  struct ValueData {
    std::wstring name;
    std::vector<uint8_t> data;
    DWORD type = REG_NONE;
  };

  // A key: its values in enumeration order and its subkeys by name.
  class KeyData {
   public:
    // Reads the whole tree below `key`; keeps nothing of a failed read.
    bool Initialize(const kit::RegistryKey& key);
    // Writes the values and subkeys into `key`, leaving what else is there.
    bool WriteTo(kit::RegistryKey& key) const;

    const std::vector<ValueData>& values() const { return values_; }
    const std::map<std::wstring, KeyData>& subkeys() const { return subkeys_; }

   private:
    std::vector<ValueData> values_;
    std::map<std::wstring, KeyData> subkeys_;
  };

  RegistryKeyBackup();
  RegistryKeyBackup(const RegistryKeyBackup&) = delete;
  RegistryKeyBackup& operator=(const RegistryKeyBackup&) = delete;
  ~RegistryKeyBackup();

  // Copies the tree at `key_path`; a missing key makes an empty backup. On
  // failure the previous contents stay.
  bool Initialize(HKEY predefined_root, std::wstring_view key_path,
                  REGSAM wow64_access);
  // Creates the key when needed and writes the copy into it; an empty backup
  // writes nothing.
  bool WriteTo(HKEY predefined_root, std::wstring_view key_path,
               REGSAM wow64_access) const;

  // Null for an empty backup.
  const KeyData* key_data() const { return key_data_.get(); }

 private:
  std::unique_ptr<KeyData> key_data_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_WORK_ITEMS_REGISTRY_KEY_BACKUP_WIN_H_
