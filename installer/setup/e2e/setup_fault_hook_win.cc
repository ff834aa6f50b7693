#include "installer/setup/e2e/setup_fault_hook_win.h"

#include <windows.h>

#include <string>
#include <utility>

#include "installer/setup/e2e/work_list_record_win.h"
#include "kit/string_conversions.h"

namespace installer::e2e {
namespace {

WorkItemFaultTiming TimingOf(const SetupFaultPlan& plan) {
  return plan.mode == SetupFaultPlan::Mode::kAfter
             ? WorkItemFaultTiming::kAfterStep
             : WorkItemFaultTiming::kBeforeStep;
}

}  // namespace

SetupFaultHook::SetupFaultHook(SetupFaultPlan plan)
    : plan_(std::move(plan)),
      point_(TimingOf(plan_),
             [this](const WorkItem& item) { return Allows(item); }) {
  point_.set_rollback_hook(
      [this](const WorkItem& item) { return AllowsRollback(item); });
}

bool SetupFaultHook::Allows(const WorkItem& item) {
  const WorkItemFaultContext& context = CurrentWorkItemFaultContext();
  // An item's inner steps are its own business, and lists run after the
  // install list (the result values, the registrations) are not part of it.
  if (context.enclosing_steps > 0) return true;
  if (run_ == 0) {
    run_ = context.outermost_runs;
    if (plan_.mode == SetupFaultPlan::Mode::kCount && context.outermost) {
      Record(ListingLines(context.outermost->Describe()));
    }
  }
  if (context.outermost_runs != run_) return true;
  const int position = counted_++;
  positions_[&item] = position;
  if (plan_.mode == SetupFaultPlan::Mode::kCount) {
    Record(StepLine({.kind = item.Describe().kind,
                     .log_message = item.log_message(),
                     .best_effort = item.best_effort()}));
    return true;
  }
  return position != plan_.position;
}

bool SetupFaultHook::AllowsRollback(const WorkItem& item) const {
  const auto found = positions_.find(&item);
  return found == positions_.end() || found->second != plan_.skip_rollback;
}

void SetupFaultHook::Record(const std::string& text) const {
  const HANDLE file = ::CreateFileW(
      kit::UTF8ToWide(plan_.record_path).c_str(), FILE_APPEND_DATA,
      FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written,
              nullptr);
  ::CloseHandle(file);
}

}  // namespace installer::e2e
