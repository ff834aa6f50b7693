#ifndef INSTALLER_UTIL_WORK_ITEMS_DELETE_REG_KEY_WORK_ITEM_WIN_H_
#define INSTALLER_UTIL_WORK_ITEMS_DELETE_REG_KEY_WORK_ITEM_WIN_H_

#include <windows.h>

#include <string>
#include <string_view>

#include "installer/util/work_items/registry_key_backup_win.h"
#include "installer/util/work_items/work_item_win.h"

namespace installer {

// Deletes a registry key tree. With rollback enabled the tree is copied
// first (and nothing is deleted when it cannot be); rollback puts the copy
// back in place of whatever is there by then.
class DeleteRegKeyWorkItem : public WorkItem {
 public:
  DeleteRegKeyWorkItem(HKEY predefined_root, std::wstring_view key_path,
                       REGSAM wow64_access);
  ~DeleteRegKeyWorkItem() override;

 protected:
  bool DoImpl() override;
  void RollbackImpl() override;

 private:
  HKEY predefined_root_;
  std::wstring key_path_;
  REGSAM wow64_access_;
  RegistryKeyBackup backup_;
  bool backed_up_ = false;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_WORK_ITEMS_DELETE_REG_KEY_WORK_ITEM_WIN_H_
