#ifndef INSTALLER_UTIL_FILE_ITEMS_CREATE_DIR_WORK_ITEM_WIN_H_
#define INSTALLER_UTIL_FILE_ITEMS_CREATE_DIR_WORK_ITEM_WIN_H_

#include <windows.h>

#include "installer/util/work_items/work_item_win.h"
#include "kit/path_name.h"

namespace installer {

// Creates a directory and its missing ancestors. Rollback removes, while they
// are empty, the directories this item created and nothing above them; a
// directory that already existed is left alone.
class CreateDirWorkItem : public WorkItem {
 public:
  explicit CreateDirWorkItem(const kit::PathName& path);
  ~CreateDirWorkItem() override;

 protected:
  bool DoImpl() override;
  void RollbackImpl() override;

 private:
  // Creates `path` and what is missing above it. Returns 0 when `path` was
  // created, ERROR_ALREADY_EXISTS when something was there, ERROR_NO_MORE_FILES
  // when no ancestor could be created, else the error. `message_path` names the
  // item's own path in log lines.
  DWORD CreateDirectories(const kit::PathName& message_path,
                          const kit::PathName& path);

  const kit::PathName path_;
  // The highest directory this item created; empty until it creates one.
  kit::PathName top_path_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_FILE_ITEMS_CREATE_DIR_WORK_ITEM_WIN_H_
