#include "installer/util/work_items/delete_reg_value_work_item_win.h"

#include "installer/util/work_items/saved_registry_value_win.h"
#include "kit/logging.h"
#include "kit/win/registry_key.h"

namespace installer {

DeleteRegValueWorkItem::DeleteRegValueWorkItem(HKEY predefined_root,
                                               std::wstring_view key_path,
                                               REGSAM wow64_access,
                                               std::wstring_view value_name)
    : predefined_root_(predefined_root),
      key_path_(key_path),
      value_name_(value_name),
      wow64_access_(wow64_access) {}

DeleteRegValueWorkItem::~DeleteRegValueWorkItem() = default;

bool DeleteRegValueWorkItem::DoImpl() {
  status_ = VALUE_UNCHANGED;
  kit::RegistryKey key;
  LONG result = key.Open(predefined_root_, key_path_,
                         wow64_access_ | KEY_READ | KEY_WRITE);
  if (result == ERROR_SUCCESS) {
    DWORD type = REG_NONE;
    DWORD size = 0;
    result = key.ReadValue(value_name_, nullptr, &size, &type);
    if (result == ERROR_SUCCESS) {
      result = SaveRegistryValue(key, value_name_, size, type, &previous_type_,
                                 &previous_value_);
    }
  }
  if (result == ERROR_FILE_NOT_FOUND) {
    VLOG(1) << "(delete value) Key: " << key_path_
            << " or Value: " << value_name_ << " does not exist.";
    status_ = VALUE_NOT_FOUND;
    return true;
  }
  // Deleting a value that could not be saved would make it unrecoverable.
  if (result != ERROR_SUCCESS && rollback_enabled()) {
    LOG(ERROR) << "Not deleting value " << value_name_ << " of " << key_path_
               << ": it could not be saved for rollback, error: " << result;
    return false;
  }

  result = key.Valid() ? key.DeleteValue(value_name_) : result;
  if (result != ERROR_SUCCESS) {
    VLOG(1) << "Failed to delete value " << value_name_ << " error: " << result;
    return false;
  }
  status_ = VALUE_DELETED;
  return true;
}

void DeleteRegValueWorkItem::RollbackImpl() {
  if (status_ == VALUE_UNCHANGED || status_ == VALUE_NOT_FOUND) {
    status_ = NOTHING_TO_ROLL_BACK;
    VLOG(1) << "rollback: setting unchanged, nothing to do";
    return;
  }
  kit::RegistryKey key;
  LONG result = key.Open(predefined_root_, key_path_,
                         wow64_access_ | KEY_READ | KEY_WRITE);
  if (result != ERROR_SUCCESS) {
    VLOG(1) << "can not open " << key_path_ << " error: " << result;
    return;
  }
  result = key.WriteValue(value_name_, previous_value_, previous_type_);
  if (result != ERROR_SUCCESS) {
    VLOG(1) << "rollback: restoring " << value_name_ << " error: " << result;
  }
}

}  // namespace installer
