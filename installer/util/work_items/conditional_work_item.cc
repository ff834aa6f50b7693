#include "installer/util/work_items/conditional_work_item.h"

#include <utility>

#include "kit/logging.h"

namespace installer {

ConditionalWorkItem::ConditionalWorkItem(
    std::unique_ptr<WorkItemCondition> condition,
    std::unique_ptr<WorkItem> if_item, std::unique_ptr<WorkItem> else_item)
    : condition_(std::move(condition)),
      if_item_(std::move(if_item)),
      else_item_(std::move(else_item)) {
  CHECK(condition_);
  CHECK(if_item_);
}

ConditionalWorkItem::~ConditionalWorkItem() {
  else_item_.reset();
  if_item_.reset();
  condition_.reset();
}

bool ConditionalWorkItem::DoImpl() {
  condition_result_ = condition_->ShouldRun();
  VLOG(1) << "Condition for " << log_message() << " evaluated to "
          << (condition_result_ ? "true" : "false");
  if (condition_result_) return if_item_->Do();
  return else_item_ ? else_item_->Do() : true;
}

void ConditionalWorkItem::DescribeChildren(
    std::vector<WorkItemListing>* children) const {
  children->push_back(if_item_->Describe());
  if (else_item_) children->push_back(else_item_->Describe());
}

void ConditionalWorkItem::RollbackImpl() {
  VLOG(1) << "Rolling back conditional item " << log_message();
  if (condition_result_) {
    if_item_->Rollback();
  } else if (else_item_) {
    else_item_->Rollback();
  }
}

}  // namespace installer
