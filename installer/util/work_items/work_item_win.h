#ifndef INSTALLER_UTIL_WORK_ITEMS_WORK_ITEM_WIN_H_
#define INSTALLER_UTIL_WORK_ITEMS_WORK_ITEM_WIN_H_

// The base of every transactional step of an install, with the factories of
// all work item kinds.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/once_callback.h"
#include "kit/path_name.h"

namespace installer {

class CallbackWorkItem;
class ConditionalWorkItem;
class CopyTreeWorkItem;
class CreateDirWorkItem;
class CreateRegKeyWorkItem;
class DeleteRegKeyWorkItem;
class DeleteRegValueWorkItem;
class DeleteTreeWorkItem;
class MoveTreeWorkItem;
class SetRegValueWorkItem;
class WorkItemCondition;
class WorkItemList;
struct MoveTreeOptions;

// What a list shows of one item, read-only, so that tests can compare a
// built list with a table without running it.
struct WorkItemListing {
  // The item's class name without its namespace ("CreateDirWorkItem").
  std::string kind;
  std::string log_message;
  bool best_effort = false;
  bool rollback_enabled = true;
  // A list's items in the order added; a conditional item's if-item, then
  // its else-item when it has one. Empty for every other item.
  std::vector<WorkItemListing> children;

  bool operator==(const WorkItemListing&) const = default;
};

// One transactional step of an install: a change to the machine that knows
// how to undo exactly what it did. `Do` runs once; `Rollback` runs at most
// once, after `Do`. Items are usually collected in a WorkItemList.
//
// Registry items take a predefined root, a key path and a `wow64_access`
// (0, KEY_WOW64_32KEY or KEY_WOW64_64KEY) that is OR-ed into every access
// mask they use.
class WorkItem {
 public:
  enum State : int32_t {
    BEFORE_DO = 0,
    AFTER_DO = 1,
    AFTER_ROLLBACK = 2,
  };

  using DoCallback = kit::OnceCallback<bool(const CallbackWorkItem&)>;
  using RollbackCallback = kit::OnceCallback<void(const CallbackWorkItem&)>;
  // From the existing value's text to the text to write.
  using GetValueCallback =
      kit::OnceCallback<std::wstring(const std::wstring& existing)>;

  WorkItem(const WorkItem&) = delete;
  WorkItem& operator=(const WorkItem&) = delete;
  virtual ~WorkItem();

  // Runs the step; true when it succeeded or the item is best-effort.
  bool Do();
  // Undoes the step when rollback is enabled.
  void Rollback();

  void set_best_effort(bool best_effort) { best_effort_ = best_effort; }
  bool best_effort() const { return best_effort_; }
  void set_rollback_enabled(bool enabled) { rollback_enabled_ = enabled; }
  bool rollback_enabled() const { return rollback_enabled_; }
  // Names the item in log lines.
  void set_log_message(std::string message) {
    log_message_ = std::move(message);
  }
  const std::string& log_message() const { return log_message_; }
  State state() const { return state_; }
  WorkItemListing Describe() const;

  // Factories; each returns a new item owned by the caller.
  static std::unique_ptr<WorkItemList> CreateWorkItemList();
  static std::unique_ptr<CallbackWorkItem> CreateCallbackWorkItem(
      DoCallback do_callback, RollbackCallback rollback_callback);
  // `else_item` may be null.
  static std::unique_ptr<ConditionalWorkItem> CreateConditionalWorkItem(
      std::unique_ptr<WorkItemCondition> condition,
      std::unique_ptr<WorkItem> if_item, std::unique_ptr<WorkItem> else_item);
  // File items: `temp_dir` receives the backups of what they replace or delete.
  static std::unique_ptr<CopyTreeWorkItem> CreateCopyTreeWorkItem(
      const kit::PathName& source, const kit::PathName& destination,
      const kit::PathName& temp_dir);
  static std::unique_ptr<CreateDirWorkItem> CreateCreateDirWorkItem(
      const kit::PathName& path);
  static std::unique_ptr<CreateRegKeyWorkItem> CreateCreateRegKeyWorkItem(
      HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access);
  static std::unique_ptr<DeleteRegKeyWorkItem> CreateDeleteRegKeyWorkItem(
      HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access);
  static std::unique_ptr<DeleteRegValueWorkItem> CreateDeleteRegValueWorkItem(
      HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
      std::wstring_view value_name);
  static std::unique_ptr<DeleteTreeWorkItem> CreateDeleteTreeWorkItem(
      const kit::PathName& path, const kit::PathName& temp_dir);
  static std::unique_ptr<MoveTreeWorkItem> CreateMoveTreeWorkItem(
      const kit::PathName& source, const kit::PathName& destination,
      const kit::PathName& temp_dir, MoveTreeOptions options);
  static std::unique_ptr<SetRegValueWorkItem> CreateSetRegStringValueWorkItem(
      HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
      std::wstring_view value_name, std::wstring_view value, bool overwrite);
  static std::unique_ptr<SetRegValueWorkItem> CreateSetRegDwordValueWorkItem(
      HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
      std::wstring_view value_name, DWORD value, bool overwrite);
  static std::unique_ptr<SetRegValueWorkItem> CreateSetRegQwordValueWorkItem(
      HKEY predefined_root, std::wstring_view key_path, REGSAM wow64_access,
      std::wstring_view value_name, int64_t value, bool overwrite);
  static std::unique_ptr<SetRegValueWorkItem>
  CreateSetRegValueFromCallbackWorkItem(HKEY predefined_root,
                                        std::wstring_view key_path,
                                        REGSAM wow64_access,
                                        std::wstring_view value_name,
                                        GetValueCallback get_value_callback);

 protected:
  WorkItem();

  virtual bool DoImpl() = 0;
  virtual void RollbackImpl() = 0;
  // Items that only run other items (lists, conditional items) are not
  // steps of their own: the fault point skips them, and they list what they
  // hold.
  virtual bool IsComposite() const { return false; }
  virtual void DescribeChildren(std::vector<WorkItemListing>* children) const;

 private:
  std::string log_message_;
  State state_ = BEFORE_DO;
  bool best_effort_ = false;
  bool rollback_enabled_ = true;
  // Set when the fault point kept the step from running, so that rollback
  // has nothing of its own to undo.
  bool step_skipped_ = false;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_WORK_ITEMS_WORK_ITEM_WIN_H_
