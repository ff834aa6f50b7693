#ifndef INSTALLER_UTIL_UPDATER_UPDATE_ACTIVE_SETUP_VERSION_WORK_ITEM_WIN_H_
#define INSTALLER_UTIL_UPDATER_UPDATE_ACTIVE_SETUP_VERSION_WORK_ITEM_WIN_H_

// The work item that raises the "Version" of the product's Active Setup
// component, so that Windows runs the per-user step again at each user's next
// logon.

#include <string_view>

#include "installer/util/updater/active_setup_version.h"
#include "installer/util/work_items/set_reg_value_work_item_win.h"
#include "installer/util/work_items/work_item_win.h"

namespace installer {

// Writes ComputeActiveSetupVersion of the existing "Version" under HKLM
// `active_setup_path` (GetActiveSetupPath(), default view; the key must
// exist) and puts the old value back on rollback.
class UpdateActiveSetupVersionWorkItem : public WorkItem {
 public:
  UpdateActiveSetupVersionWorkItem(std::wstring_view active_setup_path,
                                   ActiveSetupOperation operation);
  ~UpdateActiveSetupVersionWorkItem() override;

 protected:
  bool DoImpl() override;
  void RollbackImpl() override;

 private:
  SetRegValueWorkItem set_reg_value_work_item_;
  ActiveSetupOperation operation_;
};

}  // namespace installer

#endif  // INSTALLER_UTIL_UPDATER_UPDATE_ACTIVE_SETUP_VERSION_WORK_ITEM_WIN_H_
