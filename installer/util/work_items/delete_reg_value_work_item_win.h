#ifndef INSTALLER_UTIL_WORK_ITEMS_DELETE_REG_VALUE_WORK_ITEM_WIN_H_
#define INSTALLER_UTIL_WORK_ITEMS_DELETE_REG_VALUE_WORK_ITEM_WIN_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "installer/util/work_items/work_item_win.h"

namespace installer {

// Deletes one registry value, keeping its type and bytes so that rollback
// can write it back. A missing key or value is success with nothing to undo.
class DeleteRegValueWorkItem : public WorkItem {
 public:
  enum DeleteRegValueStatus : int32_t {
    NOT_RUN = 0,
    VALUE_DELETED = 1,
    VALUE_NOT_FOUND = 2,
    NOTHING_TO_ROLL_BACK = 3,
    VALUE_UNCHANGED = 4,
  };

  DeleteRegValueWorkItem(HKEY predefined_root, std::wstring_view key_path,
                         REGSAM wow64_access, std::wstring_view value_name);
  ~DeleteRegValueWorkItem() override;

  DeleteRegValueStatus status() const { return status_; }

 protected:
  bool DoImpl() override;
  void RollbackImpl() override;

 private:
  HKEY predefined_root_;
  std::wstring key_path_;
  std::wstring value_name_;
  REGSAM wow64_access_;
  DeleteRegValueStatus status_ = NOT_RUN;
  DWORD previous_type_ = REG_NONE;
  std::vector<uint8_t> previous_value_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_WORK_ITEMS_DELETE_REG_VALUE_WORK_ITEM_WIN_H_
