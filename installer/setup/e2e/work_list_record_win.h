#ifndef INSTALLER_SETUP_E2E_WORK_LIST_RECORD_WIN_H_
#define INSTALLER_SETUP_E2E_WORK_LIST_RECORD_WIN_H_

// The counting run's record: the install list as built and the steps it ran,
// as text lines, and the check that the steps are the list's own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/util/work_items/work_item_win.h"

namespace installer::e2e {

// One step the fault point was asked about, in the order the list ran it.
struct CountedStep {
  std::string kind;
  std::string log_message;
  bool best_effort = false;

  bool operator==(const CountedStep&) const = default;
};

struct WorkListRecord {
  WorkItemListing listing;
  std::vector<CountedStep> steps;
};

// "listing <depth> <best-effort> <rollback> <kind> <log message>" per item,
// parents first, as the record holds it.
std::string ListingLines(const WorkItemListing& listing);
// "step <best-effort> <kind> <log message>".
std::string StepLine(const CountedStep& step);

// Reads a record; nothing when a line is not one of the above or the
// listing's depths do not nest.
std::optional<WorkListRecord> ReadWorkListRecord(std::string_view text);

// True when `steps` are exactly the leaves of `listing` in order, taking of
// each conditional item the branch that ran (or none, for a condition that
// did not hold and has no else-item).
bool StepsFollowListing(const WorkItemListing& listing,
                        const std::vector<CountedStep>& steps);

}  // namespace installer::e2e

#endif  // INSTALLER_SETUP_E2E_WORK_LIST_RECORD_WIN_H_
