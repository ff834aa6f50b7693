#include "installer/util/file_items/copy_tree_work_item.h"

namespace installer {

CopyTreeWorkItem::CopyTreeWorkItem(const kit::PathName& source,
                                   const kit::PathName& destination,
                                   const kit::PathName& temp_dir)
    : source_(source), destination_(destination), conductor_(temp_dir) {}

CopyTreeWorkItem::~CopyTreeWorkItem() = default;

bool CopyTreeWorkItem::DoImpl() {
  return conductor_.DeleteEntry(destination_) &&
         conductor_.CopyEntry(source_, destination_);
}

void CopyTreeWorkItem::RollbackImpl() { conductor_.Undo(); }

}  // namespace installer
