#ifndef INSTALLER_UTIL_WORK_ITEMS_WORK_ITEM_LIST_WIN_H_
#define INSTALLER_UTIL_WORK_ITEMS_WORK_ITEM_LIST_WIN_H_

#include <windows.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string_view>
#include <vector>

#include "installer/util/work_items/work_item_win.h"

namespace installer {

// An ordered transaction of owned work items that is itself a work item.
// `Do` runs the items in the order they were added and stops at the first
// failure; `Rollback` undoes every item that was started, the failed one
// included, newest first. The list is built completely before it runs.
//
// A best-effort list makes every item it runs best-effort, and a list with
// rollback disabled disables it for every item it runs; a list flag left at
// its default leaves the items' own flags alone.
//
// Each Add*WorkItem call makes the item with the WorkItem factory of the
// same name, appends it and returns it, so that the caller can still set its
// log message and flags; the list owns it.
class WorkItemList : public WorkItem {
 public:
  ~WorkItemList() override;

  void AddWorkItem(std::unique_ptr<WorkItem> item);
  CallbackWorkItem* AddCallbackWorkItem(DoCallback do_callback,
                                        RollbackCallback rollback_callback);
  CopyTreeWorkItem* AddCopyTreeWorkItem(const kit::PathName& source,
                                        const kit::PathName& destination,
                                        const kit::PathName& temp_dir);
  CreateDirWorkItem* AddCreateDirWorkItem(const kit::PathName& path);
  CreateRegKeyWorkItem* AddCreateRegKeyWorkItem(HKEY predefined_root,
                                                std::wstring_view key_path,
                                                REGSAM wow64_access);
  DeleteRegKeyWorkItem* AddDeleteRegKeyWorkItem(HKEY predefined_root,
                                                std::wstring_view key_path,
                                                REGSAM wow64_access);
  DeleteRegValueWorkItem* AddDeleteRegValueWorkItem(
      HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
      std::wstring_view value_name);
  DeleteTreeWorkItem* AddDeleteTreeWorkItem(const kit::PathName& path,
                                            const kit::PathName& temp_dir);
  MoveTreeWorkItem* AddMoveTreeWorkItem(const kit::PathName& source,
                                        const kit::PathName& destination,
                                        const kit::PathName& temp_dir,
                                        MoveTreeOptions options);
  SetRegValueWorkItem* AddSetRegValueFromCallbackWorkItem(
      HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
      std::wstring_view value_name, GetValueCallback get_value_callback);
  SetRegValueWorkItem* AddSetRegQwordValueWorkItem(
      HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
      std::wstring_view value_name, int64_t value, bool overwrite);
  SetRegValueWorkItem* AddSetRegDwordValueWorkItem(HKEY predefined_root,
                                                   std::wstring_view key_path,
                                                   REGSAM wow64_access,
                                                   std::wstring_view value_name,
                                                   DWORD value, bool overwrite);
  SetRegValueWorkItem* AddSetRegStringValueWorkItem(
      HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
      std::wstring_view value_name, std::wstring_view value, bool overwrite);

 protected:
  friend class WorkItem;
  WorkItemList();

  bool DoImpl() override;
  void RollbackImpl() override;
  bool IsComposite() const override { return true; }
  void DescribeChildren(std::vector<WorkItemListing>* children) const override;

 private:
  template <typename T>
  T* Append(std::unique_ptr<T> item) {
    T* raw = item.get();
    AddWorkItem(std::move(item));
    return raw;
  }

  // Not yet run, in the order added; run from the front.
  std::list<std::unique_ptr<WorkItem>> pending_;
  // Started, the most recently started at the front.
  std::list<std::unique_ptr<WorkItem>> executed_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_WORK_ITEMS_WORK_ITEM_LIST_WIN_H_
