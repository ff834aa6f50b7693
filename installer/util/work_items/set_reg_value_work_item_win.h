#ifndef INSTALLER_UTIL_WORK_ITEMS_SET_REG_VALUE_WORK_ITEM_WIN_H_
#define INSTALLER_UTIL_WORK_ITEMS_SET_REG_VALUE_WORK_ITEM_WIN_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "installer/util/work_items/work_item_win.h"

namespace installer {

// Writes one registry value (a string, a 32-bit or a 64-bit number, or a
// string computed from the existing value) into a key that must exist.
// Rollback writes the previous value back with its own type, or deletes the
// value when there was none. With `overwrite` false an existing value is
// left as it is.
class SetRegValueWorkItem : public WorkItem {
 public:
  enum SetRegValueStatus : int32_t {
    NOT_RUN = 0,
    VALUE_CREATED = 1,
    VALUE_OVERWRITTEN = 2,
    VALUE_UNCHANGED = 3,
    VALUE_ROLLED_BACK = 4,
  };

  SetRegValueWorkItem(HKEY predefined_root, std::wstring_view key_path,
                      REGSAM wow64_access, std::wstring_view value_name,
                      std::wstring_view value, bool overwrite);
  SetRegValueWorkItem(HKEY predefined_root, std::wstring_view key_path,
                      REGSAM wow64_access, std::wstring_view value_name,
                      DWORD value, bool overwrite);
  SetRegValueWorkItem(HKEY predefined_root, std::wstring_view key_path,
                      REGSAM wow64_access, std::wstring_view value_name,
                      int64_t value, bool overwrite);
  // Always overwrites; writes REG_SZ text computed from the existing value's
  // text (empty when the value is absent or not REG_SZ).
  SetRegValueWorkItem(HKEY predefined_root, std::wstring_view key_path,
                      REGSAM wow64_access, std::wstring_view value_name,
                      GetValueCallback get_value_callback);
  ~SetRegValueWorkItem() override;

  SetRegValueStatus status() const { return status_; }

 protected:
  bool DoImpl() override;
  void RollbackImpl() override;

 private:
  SetRegValueWorkItem(HKEY predefined_root, std::wstring_view key_path,
                      REGSAM wow64_access, std::wstring_view value_name,
                      DWORD type, std::vector<uint8_t> value, bool overwrite);

  HKEY predefined_root_;
  std::wstring key_path_;
  std::wstring value_name_;
  GetValueCallback get_value_callback_;
  bool overwrite_;
  REGSAM wow64_access_;
  DWORD type_;
  std::vector<uint8_t> value_;
  // Whether the existing value was taken in to be kept (for rollback or the
  // callback): the write then counts as VALUE_OVERWRITTEN, whose rollback
  // writes it back. Its type alone cannot tell, since a value may have type
  // REG_NONE (0). A value that was absent, or that nothing asked to keep,
  // counts as created.
  bool previous_saved_ = false;
  DWORD previous_type_ = REG_NONE;
  std::vector<uint8_t> previous_value_;
  SetRegValueStatus status_ = NOT_RUN;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_WORK_ITEMS_SET_REG_VALUE_WORK_ITEM_WIN_H_
