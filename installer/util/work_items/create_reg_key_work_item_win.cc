#include "installer/util/work_items/create_reg_key_work_item_win.h"

#include "kit/logging.h"
#include "kit/win/registry_key.h"

namespace installer {

CreateRegKeyWorkItem::CreateRegKeyWorkItem(HKEY predefined_root,
                                           std::wstring_view key_path,
                                           REGSAM wow64_access)
    : predefined_root_(predefined_root),
      key_path_(key_path),
      wow64_access_(wow64_access) {}

CreateRegKeyWorkItem::~CreateRegKeyWorkItem() = default;

bool CreateRegKeyWorkItem::DoImpl() {
  key_list_.clear();
  if (key_path_.empty()) {
    VLOG(1) << "no key to create";
    return true;
  }
  // The key, its parent, the parent's parent and so on up to the first
  // component.
  for (std::wstring path = key_path_; !path.empty();) {
    key_list_.push_back(path);
    const size_t separator = path.rfind(L'\\');
    path.resize(separator == std::wstring::npos ? 0 : separator);
  }

  // From the top-most key down. Keys that turn out to exist already are
  // dropped from the list, which then holds only the keys created here; on
  // failure the key at hand and those below it are dropped too, so that a
  // rollback never touches a key this item did not make.
  for (size_t i = key_list_.size(); i-- > 0;) {
    const std::wstring& key_path = key_list_[i];
    kit::RegistryKey key;
    DWORD disposition = 0;
    if (key.CreateWithDisposition(predefined_root_, key_path, &disposition,
                                  wow64_access_ | KEY_READ) != ERROR_SUCCESS) {
      LOG(ERROR) << "Failed to create " << key_path;
      key_list_.erase(key_list_.begin(), key_list_.begin() + i + 1);
      return false;
    }
    if (disposition == REG_CREATED_NEW_KEY) {
      VLOG(1) << "created " << key_path;
      key_created_ = true;
    } else if (disposition == REG_OPENED_EXISTING_KEY && !key_created_) {
      key_list_.pop_back();
    } else {
      if (disposition == REG_OPENED_EXISTING_KEY) {
        LOG(ERROR) << key_path << " exists, this is not expected.";
      } else {
        LOG(ERROR) << "unkown disposition";
      }
      key_list_.erase(key_list_.begin(), key_list_.begin() + i + 1);
      return false;
    }
  }
  return true;
}

void CreateRegKeyWorkItem::RollbackImpl() {
  if (!key_created_) return;
  for (const std::wstring& key_path : key_list_) {
    kit::RegistryKey key;
    kit::RegistryKeyInfo info;
    if (key.Open(predefined_root_, key_path, wow64_access_ | KEY_QUERY_VALUE) ==
            ERROR_SUCCESS &&
        key.QueryInfo(&info) == ERROR_SUCCESS && info.value_count == 0 &&
        key.DeleteKeyWithoutSubkeys() == ERROR_SUCCESS) {
      VLOG(1) << "rollback: delete " << key_path;
    } else {
      VLOG(1) << "rollback: can not delete " << key_path;
    }
  }
  key_list_.clear();
  key_created_ = false;
}

}  // namespace installer
