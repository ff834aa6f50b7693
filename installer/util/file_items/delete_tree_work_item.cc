#include "installer/util/file_items/delete_tree_work_item.h"

namespace installer {

DeleteTreeWorkItem::DeleteTreeWorkItem(const kit::PathName& path,
                                       const kit::PathName& temp_dir)
    : path_(path), conductor_(temp_dir) {}

DeleteTreeWorkItem::~DeleteTreeWorkItem() = default;

bool DeleteTreeWorkItem::DoImpl() {
  return path_.empty() || conductor_.DeleteEntry(path_);
}

void DeleteTreeWorkItem::RollbackImpl() { conductor_.Undo(); }

}  // namespace installer
