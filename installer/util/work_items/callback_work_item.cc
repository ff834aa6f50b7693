#include "installer/util/work_items/callback_work_item.h"

#include <utility>

#include "kit/logging.h"

namespace installer {

CallbackWorkItem::CallbackWorkItem(DoCallback do_callback,
                                   RollbackCallback rollback_callback)
    : do_callback_(std::move(do_callback)),
      rollback_callback_(std::move(rollback_callback)) {
  CHECK(!do_callback_.is_null());
  CHECK(!rollback_callback_.is_null());
}

CallbackWorkItem::~CallbackWorkItem() = default;

bool CallbackWorkItem::DoImpl() {
  if (do_callback_.is_null()) return false;
  return std::move(do_callback_).Run(*this);
}

void CallbackWorkItem::RollbackImpl() {
  if (!rollback_callback_.is_null()) std::move(rollback_callback_).Run(*this);
}

}  // namespace installer
