#include "installer/setup/e2e/setup_fault_plan.h"

#include <charconv>

namespace installer::e2e {
namespace {

std::optional<int> ParsePosition(std::string_view text) {
  int value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

bool ConsumePrefix(std::string_view prefix, std::string_view* text) {
  if (text->substr(0, prefix.size()) != prefix) return false;
  text->remove_prefix(prefix.size());
  return true;
}

}  // namespace

std::optional<SetupFaultPlan> ParseSetupFaultPlan(std::string_view text) {
  SetupFaultPlan plan;
  if (ConsumePrefix("count:", &text)) {
    if (text.empty()) return std::nullopt;
    plan.record_path = std::string(text);
    return plan;
  }
  if (ConsumePrefix("before:", &text)) {
    plan.mode = SetupFaultPlan::Mode::kBefore;
  } else if (ConsumePrefix("after:", &text)) {
    plan.mode = SetupFaultPlan::Mode::kAfter;
  } else {
    return std::nullopt;
  }
  const size_t comma = text.find(',');
  const std::optional<int> position = ParsePosition(text.substr(0, comma));
  if (!position) return std::nullopt;
  plan.position = *position;
  if (comma == std::string_view::npos) return plan;
  std::string_view rest = text.substr(comma + 1);
  if (!ConsumePrefix("skip-rollback:", &rest)) return std::nullopt;
  const std::optional<int> skipped = ParsePosition(rest);
  if (!skipped) return std::nullopt;
  plan.skip_rollback = *skipped;
  return plan;
}

}  // namespace installer::e2e
