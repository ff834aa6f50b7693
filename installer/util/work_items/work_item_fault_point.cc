#include "installer/util/work_items/work_item_fault_point.h"

#include <utility>

#include "kit/logging.h"

namespace installer {
namespace {

ScopedWorkItemFaultPoint* g_fault_point = nullptr;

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

}  // namespace installer
