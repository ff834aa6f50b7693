#ifndef INSTALLER_UTIL_FILE_ITEMS_MOVE_TREE_WORK_ITEM_H_
#define INSTALLER_UTIL_FILE_ITEMS_MOVE_TREE_WORK_ITEM_H_

// The work item that moves a file or tree into place, and its options.

#include <cstdint>

#include "installer/util/file_items/file_conductor_win.h"
#include "installer/util/work_items/work_item_win.h"
#include "kit/path_name.h"

namespace installer {

// How a move item treats an existing destination and a source it cannot delete.
// Travels as one 16-bit value: the duplicate option in the low byte, the
// lenient flag in the high byte.
struct MoveTreeOptions {
  enum DuplicateOption : uint8_t {
    kMoveAlways = 0,
    // A destination that already holds the same tree stays; the source goes to
    // the backup.
    kSkipIfIdentical = 1,
  };
  DuplicateOption duplicate_option = kMoveAlways;
  // A source that could be copied but not deleted afterwards counts as moved.
  bool lenient_deletion = false;
};
static_assert(sizeof(MoveTreeOptions) == 2);

// Moves a file or tree over whatever is at the destination; the old destination
// waits in a backup under the temporary directory until the item is destroyed
// or rolled back.
class MoveTreeWorkItem : public WorkItem {
 public:
  MoveTreeWorkItem(const kit::PathName& source,
                   const kit::PathName& destination,
                   const kit::PathName& temp_dir, MoveTreeOptions options);
  ~MoveTreeWorkItem() override;

 protected:
  bool DoImpl() override;
  void RollbackImpl() override;

 private:
  const kit::PathName source_;
  const kit::PathName destination_;
  FileConductor conductor_;
  const MoveTreeOptions options_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_FILE_ITEMS_MOVE_TREE_WORK_ITEM_H_
