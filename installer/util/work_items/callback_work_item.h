#ifndef INSTALLER_UTIL_WORK_ITEMS_CALLBACK_WORK_ITEM_H_
#define INSTALLER_UTIL_WORK_ITEMS_CALLBACK_WORK_ITEM_H_

#include "installer/util/work_items/work_item_win.h"

namespace installer {

// A work item whose step and undo are two one-shot callbacks, each given
// the item itself. Each callback runs at most once and is released when it
// has run.
class CallbackWorkItem : public WorkItem {
 public:
  ~CallbackWorkItem() override;

 protected:
  friend class WorkItem;
  // Both callbacks are required; a caller with nothing to undo passes one
  // that does nothing.
  CallbackWorkItem(DoCallback do_callback, RollbackCallback rollback_callback);

  bool DoImpl() override;
  void RollbackImpl() override;

 private:
  DoCallback do_callback_;
  RollbackCallback rollback_callback_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_WORK_ITEMS_CALLBACK_WORK_ITEM_H_
