#ifndef INSTALLER_UTIL_FILE_ITEMS_COPY_TREE_WORK_ITEM_H_
#define INSTALLER_UTIL_FILE_ITEMS_COPY_TREE_WORK_ITEM_H_

#include "installer/util/file_items/file_conductor_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/path_name.h"

namespace installer {

// Copies a file or tree over whatever is at the destination; the old
// destination waits in a backup under the temporary directory until the item is
// destroyed or rolled back.
class CopyTreeWorkItem : public WorkItem {
 public:
  CopyTreeWorkItem(const kit::PathName& source,
                   const kit::PathName& destination,
                   const kit::PathName& temp_dir);
  ~CopyTreeWorkItem() override;

 protected:
  bool DoImpl() override;
  void RollbackImpl() override;

 private:
  const kit::PathName source_;
  const kit::PathName destination_;
  FileConductor conductor_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_FILE_ITEMS_COPY_TREE_WORK_ITEM_H_
