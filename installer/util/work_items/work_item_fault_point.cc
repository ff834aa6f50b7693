#include "installer/util/work_items/work_item_fault_point.h"

#include <utility>

#include "kit/logging.h"

namespace installer {
namespace {

ScopedWorkItemFaultPoint* g_fault_point = nullptr;
WorkItemFaultContext g_context;
int g_running_items = 0;

}  // namespace

ScopedWorkItemFaultPoint::ScopedWorkItemFaultPoint(WorkItemFaultTiming timing,
                                                   WorkItemFaultHook hook)
    : timing_(timing), hook_(std::move(hook)), previous_(g_fault_point) {
  CHECK(hook_);
  g_fault_point = this;
}

ScopedWorkItemFaultPoint::~ScopedWorkItemFaultPoint() {
  CHECK(g_fault_point == this);
  g_fault_point = previous_;
}

const ScopedWorkItemFaultPoint* CurrentWorkItemFaultPoint() {
  return g_fault_point;
}

const WorkItemFaultContext& CurrentWorkItemFaultContext() { return g_context; }

namespace internal {

ScopedRunningWorkItem::ScopedRunningWorkItem(const WorkItem& item, bool acting)
    : acting_(acting) {
  if (acting_) {
    ++g_context.enclosing_steps;
  } else if (g_running_items++ == 0) {
    ++g_context.outermost_runs;
    g_context.outermost = &item;
  }
}

ScopedRunningWorkItem::~ScopedRunningWorkItem() {
  if (acting_) {
    --g_context.enclosing_steps;
  } else {
    --g_running_items;
  }
}

}  // namespace internal

}  // namespace installer
