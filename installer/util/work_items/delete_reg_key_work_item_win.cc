#include "installer/util/work_items/delete_reg_key_work_item_win.h"

#include "installer/util/work_items/registry_util_win.h"
#include "kit/logging.h"

namespace installer {

DeleteRegKeyWorkItem::DeleteRegKeyWorkItem(HKEY predefined_root,
                                           std::wstring_view key_path,
                                           REGSAM wow64_access)
    : predefined_root_(predefined_root),
      key_path_(key_path),
      wow64_access_(wow64_access) {}

DeleteRegKeyWorkItem::~DeleteRegKeyWorkItem() = default;

bool DeleteRegKeyWorkItem::DoImpl() {
  // An empty path (or one of backslashes only) names the whole root.
  if (key_path_.find_first_not_of(L'\\') == std::wstring::npos) return false;
  if (rollback_enabled()) {
    if (!backup_.Initialize(predefined_root_, key_path_, wow64_access_)) {
      LOG(ERROR) << "Failed to backup destination for registry key copy.";
      return false;
    }
    backed_up_ = true;
  }
  return DeleteRegistryKey(predefined_root_, key_path_, wow64_access_);
}

void DeleteRegKeyWorkItem::RollbackImpl() {
  if (!backed_up_) return;
  // Whatever is there now goes, so that the tree comes back exactly.
  DeleteRegistryKey(predefined_root_, key_path_, wow64_access_);
  if (!backup_.WriteTo(predefined_root_, key_path_, wow64_access_)) {
    LOG(ERROR) << "Failed to restore key in rollback.";
  }
}

}  // namespace installer
