#include "installer/util/file_items/move_tree_work_item.h"

namespace installer {

MoveTreeWorkItem::MoveTreeWorkItem(const kit::PathName& source,
                                   const kit::PathName& destination,
                                   const kit::PathName& temp_dir,
                                   MoveTreeOptions options)
    : source_(source),
      destination_(destination),
      conductor_(temp_dir),
      options_(options) {}

MoveTreeWorkItem::~MoveTreeWorkItem() = default;

bool MoveTreeWorkItem::DoImpl() {
  if (options_.duplicate_option == MoveTreeOptions::kSkipIfIdentical &&
      IsIdenticalFileHierarchy(source_, destination_)) {
    return conductor_.DeleteEntry(source_);
  }
  return conductor_.DeleteEntry(destination_) &&
         conductor_.MoveEntry(source_, destination_, options_.lenient_deletion);
}

void MoveTreeWorkItem::RollbackImpl() { conductor_.Undo(); }

}  // namespace installer
