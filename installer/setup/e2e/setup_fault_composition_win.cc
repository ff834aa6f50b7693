// Linked only into the test composition of setup, beside setup's own entry:
// before that entry runs, the fault plan in the environment, if any, becomes
// the process's fault point for the rest of its life (the process ends
// itself, so the hook is never destroyed), and a failed install never
// samples a crash report.

#include <windows.h>

#include <optional>
#include <string>

#include "installer/setup/e2e/setup_fault_hook_win.h"
#include "installer/setup/e2e/setup_fault_plan.h"
#include "installer/setup/new_version/dump_sampling.h"
#include "kit/string_conversions.h"

namespace {

// A plan that cannot be read ends the run before setup does anything, so
// that a test cannot take an unfaulted run for a faulted one.
constexpr UINT kUnreadablePlanExitCode = ERROR_INVALID_PARAMETER;

installer::e2e::SetupFaultHook* InstallFaultHookFromEnvironment() {
  using installer::e2e::kSetupFaultVariable;
  const DWORD size = ::GetEnvironmentVariableW(kSetupFaultVariable, nullptr, 0);
  if (size == 0) return nullptr;
  std::wstring value(size, L'\0');
  value.resize(
      ::GetEnvironmentVariableW(kSetupFaultVariable, value.data(), size));
  // The programs setup starts (its shortcut child, the background deletion)
  // run as shipped.
  ::SetEnvironmentVariableW(kSetupFaultVariable, nullptr);
  const std::optional<installer::e2e::SetupFaultPlan> plan =
      installer::e2e::ParseSetupFaultPlan(kit::WideToUTF8(value));
  if (!plan) ::TerminateProcess(::GetCurrentProcess(), kUnreadablePlanExitCode);
  return new installer::e2e::SetupFaultHook(*plan);
}

installer::e2e::SetupFaultHook* const g_fault_hook =
    InstallFaultHookFromEnvironment();

// A failed install reports home on a random draw. A sweep that fails the
// install at every step would now and then keep such a report and read it as
// a step not rolled back; the draw has tests of its own.
const installer::ScopedUniformRandomOverride g_no_sampled_dumps(1.0);

}  // namespace
