#include "installer/util/updater/update_active_setup_version_work_item_win.h"

#include <windows.h>

#include <string>

namespace installer {

UpdateActiveSetupVersionWorkItem::UpdateActiveSetupVersionWorkItem(
    std::wstring_view active_setup_path, ActiveSetupOperation operation)
    : set_reg_value_work_item_(
          HKEY_LOCAL_MACHINE, active_setup_path, 0, L"Version",
          GetValueCallback([this](const std::wstring& existing) {
            return ComputeActiveSetupVersion(existing, operation_);
          })),
      operation_(operation) {}

UpdateActiveSetupVersionWorkItem::~UpdateActiveSetupVersionWorkItem() = default;

bool UpdateActiveSetupVersionWorkItem::DoImpl() {
  // The embedded item answers for this one, so it must fail and roll back as
  // this one was told to.
  set_reg_value_work_item_.set_best_effort(best_effort());
  set_reg_value_work_item_.set_rollback_enabled(rollback_enabled());
  return set_reg_value_work_item_.Do();
}

void UpdateActiveSetupVersionWorkItem::RollbackImpl() {
  set_reg_value_work_item_.Rollback();
}

}  // namespace installer
