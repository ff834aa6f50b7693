#ifndef INSTALLER_UTIL_FILE_ITEMS_DELETE_TREE_WORK_ITEM_H_
#define INSTALLER_UTIL_FILE_ITEMS_DELETE_TREE_WORK_ITEM_H_

#include "installer/util/file_items/file_conductor_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/path_name.h"

namespace installer {

// Deletes a file or tree by moving it into a backup under the temporary
// directory, which is deleted with the item unless the item was rolled back. An
// empty path changes nothing.
class DeleteTreeWorkItem : public WorkItem {
 public:
  DeleteTreeWorkItem(const kit::PathName& path, const kit::PathName& temp_dir);
  ~DeleteTreeWorkItem() override;

 protected:
  bool DoImpl() override;
  void RollbackImpl() override;

 private:
  const kit::PathName path_;
  FileConductor conductor_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_FILE_ITEMS_DELETE_TREE_WORK_ITEM_H_
