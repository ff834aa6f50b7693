#include "installer/setup/e2e/work_list_record_win.h"

#include <charconv>
#include <set>
#include <utility>

namespace installer::e2e {
namespace {

constexpr char kConditionalKind[] = "ConditionalWorkItem";

void AppendListing(const WorkItemListing& item, int depth, std::string* out) {
  *out += "listing " + std::to_string(depth) + " " +
          (item.best_effort ? "1 " : "0 ") +
          (item.rollback_enabled ? "1 " : "0 ") + item.kind + " " +
          item.log_message + "\n";
  for (const WorkItemListing& child : item.children) {
    AppendListing(child, depth + 1, out);
  }
}

// Splits off the next space-separated field; false when there is none.
bool NextField(std::string_view* rest, std::string_view* field) {
  const size_t space = rest->find(' ');
  if (space == std::string_view::npos || space == 0) return false;
  *field = rest->substr(0, space);
  rest->remove_prefix(space + 1);
  return true;
}

std::optional<bool> ReadFlag(std::string_view field) {
  if (field == "0") return false;
  if (field == "1") return true;
  return std::nullopt;
}

bool IsLeaf(const WorkItemListing& item) {
  return item.children.empty() && item.kind != "WorkItemList" &&
         item.kind != kConditionalKind;
}

// Every position of `steps` at which a run of `item` that began at `start`
// can have ended.
std::set<size_t> Ends(const WorkItemListing& item,
                      const std::vector<CountedStep>& steps, size_t start) {
  if (IsLeaf(item)) {
    if (start < steps.size() && steps[start].kind == item.kind &&
        steps[start].log_message == item.log_message &&
        steps[start].best_effort == item.best_effort) {
      return {start + 1};
    }
    return {};
  }
  if (item.kind == kConditionalKind) {
    std::set<size_t> ends;
    if (item.children.size() < 2) ends.insert(start);
    for (const WorkItemListing& branch : item.children) {
      const std::set<size_t> branch_ends = Ends(branch, steps, start);
      ends.insert(branch_ends.begin(), branch_ends.end());
    }
    return ends;
  }
  std::set<size_t> ends = {start};
  for (const WorkItemListing& child : item.children) {
    std::set<size_t> next;
    for (size_t from : ends) {
      const std::set<size_t> child_ends = Ends(child, steps, from);
      next.insert(child_ends.begin(), child_ends.end());
    }
    ends = std::move(next);
  }
  return ends;
}

}  // namespace

std::string ListingLines(const WorkItemListing& listing) {
  std::string text;
  AppendListing(listing, 0, &text);
  return text;
}

std::string StepLine(const CountedStep& step) {
  return std::string("step ") + (step.best_effort ? "1 " : "0 ") + step.kind +
         " " + step.log_message + "\n";
}

std::optional<WorkListRecord> ReadWorkListRecord(std::string_view text) {
  WorkListRecord record;
  // The chain of items from the root to the last one read.
  std::vector<WorkItemListing*> chain;
  bool have_root = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::string_view tag;
    if (!NextField(&line, &tag)) return std::nullopt;
    if (tag == "step") {
      std::string_view flag, kind;
      if (!NextField(&line, &flag) || !NextField(&line, &kind)) {
        return std::nullopt;
      }
      const std::optional<bool> best_effort = ReadFlag(flag);
      if (!best_effort) return std::nullopt;
      record.steps.push_back(
          {std::string(kind), std::string(line), *best_effort});
      continue;
    }
    std::string_view depth_field, best_effort_field, rollback_field, kind;
    if (tag != "listing" || !NextField(&line, &depth_field) ||
        !NextField(&line, &best_effort_field) ||
        !NextField(&line, &rollback_field) || !NextField(&line, &kind)) {
      return std::nullopt;
    }
    size_t depth = 0;
    const auto [depth_end, error] = std::from_chars(
        depth_field.data(), depth_field.data() + depth_field.size(), depth);
    const std::optional<bool> best_effort = ReadFlag(best_effort_field);
    const std::optional<bool> rollback = ReadFlag(rollback_field);
    if (error != std::errc() ||
        depth_end != depth_field.data() + depth_field.size() || !best_effort ||
        !rollback || depth > chain.size() || (depth == 0 && have_root)) {
      return std::nullopt;
    }
    WorkItemListing item{
        std::string(kind), std::string(line), *best_effort, *rollback, {}};
    chain.resize(depth);
    if (depth == 0) {
      record.listing = std::move(item);
      have_root = true;
      chain.push_back(&record.listing);
    } else {
      chain.back()->children.push_back(std::move(item));
      chain.push_back(&chain.back()->children.back());
    }
  }
  if (!have_root) return std::nullopt;
  return record;
}

bool StepsFollowListing(const WorkItemListing& listing,
                        const std::vector<CountedStep>& steps) {
  return Ends(listing, steps, 0).count(steps.size()) > 0;
}

}  // namespace installer::e2e
