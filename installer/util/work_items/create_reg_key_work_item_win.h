#ifndef INSTALLER_UTIL_WORK_ITEMS_CREATE_REG_KEY_WORK_ITEM_WIN_H_
#define INSTALLER_UTIL_WORK_ITEMS_CREATE_REG_KEY_WORK_ITEM_WIN_H_

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "installer/util/work_items/work_item_win.h"

namespace installer {

// Creates a registry key together with its missing ancestors. Rollback
// deletes, deepest first, the keys this item created, each only while it
// has neither values nor subkeys.
class CreateRegKeyWorkItem : public WorkItem {
 public:
  CreateRegKeyWorkItem(HKEY predefined_root, std::wstring_view key_path,
                       REGSAM wow64_access);
  ~CreateRegKeyWorkItem() override;

 protected:
  bool DoImpl() override;
  void RollbackImpl() override;

 private:
  HKEY predefined_root_;
  std::wstring key_path_;
  REGSAM wow64_access_;
  // The keys this item may have to create, deepest first; after DoImpl, the
  // keys it created.
  std::vector<std::wstring> key_list_;
  bool key_created_ = false;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_WORK_ITEMS_CREATE_REG_KEY_WORK_ITEM_WIN_H_
