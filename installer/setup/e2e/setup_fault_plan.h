#ifndef INSTALLER_SETUP_E2E_SETUP_FAULT_PLAN_H_
#define INSTALLER_SETUP_E2E_SETUP_FAULT_PLAN_H_

// What the fault composition of setup is told to do with the install work
// list, read from one environment value.

#include <optional>
#include <string>
#include <string_view>

namespace installer::e2e {

// The environment value that carries the plan; the composition removes it
// from its own environment at once, so that the programs setup starts run
// without faults.
inline constexpr wchar_t kSetupFaultVariable[] = L"KESTRAV_SETUP_FAULT";

struct SetupFaultPlan {
  enum class Mode {
    // Records every step it is asked about and fails none.
    kCount,
    // Fails the step at `position` before it acts.
    kBefore,
    // Fails the step at `position` after it acted.
    kAfter,
  };
  Mode mode = Mode::kCount;
  // 0-based, in the order the list runs its steps.
  int position = -1;
  // The step whose rollback is left out; none when negative.
  int skip_rollback = -1;
  // Counting mode: the file the record goes to (UTF-8).
  std::string record_path;

  bool operator==(const SetupFaultPlan&) const = default;
};

// Reads "count:<record file>", "before:<position>" or "after:<position>",
// the latter two optionally followed by ",skip-rollback:<position>".
// Nothing on any other text.
std::optional<SetupFaultPlan> ParseSetupFaultPlan(std::string_view text);

}  // namespace installer::e2e

#endif  // INSTALLER_SETUP_E2E_SETUP_FAULT_PLAN_H_
