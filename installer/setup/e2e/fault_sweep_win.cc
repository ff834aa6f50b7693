#include "installer/setup/e2e/fault_sweep_win.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "installer/setup/e2e/machine_snapshot_win.h"
#include "installer/setup/e2e/snapshot_compare.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/strings/localized_strings_win.h"
#include "kit/string_conversions.h"
#include "kit/win/launch_process.h"
#include "kit/win/registry_key.h"
#include "vpn/common/vpn_helper_service_names.h"

namespace installer::e2e {
namespace {

// The status and message of an install whose list failed and was rolled
// back.
constexpr DWORD kInstallFailed = 7;
constexpr int32_t kInstallFailedMessage = 2830;
// What GetExitCodeProcess gives when the program could not be started or
// waited for.
constexpr DWORD kNotRun = 0xFFFFFFFF;

DWORD RunSetup(const FaultRoad& road, const std::string& plan) {
  // The VPN services' one-time clean-up marks itself done while the list is
  // built, whatever the outcome; a run after it would build one step fewer
  // than the counted run, and every later position would name another step.
  if (road.facts.system_level) {
    kit::RegistryKey marker(HKEY_LOCAL_MACHINE, vpn::GetVpnOneTimeCleanupPath(),
                            KEY_ALL_ACCESS | KEY_WOW64_64KEY);
    if (marker.Valid()) marker.DeleteKeyAndSubkeys();
  }
  ::SetEnvironmentVariableW(kSetupFaultVariable, kit::UTF8ToWide(plan).c_str());
  kit::LaunchOptions options;
  options.wait = true;
  const kit::OwnedHandle process =
      kit::LaunchProcess(road.setup_command, options);
  ::SetEnvironmentVariableW(kSetupFaultVariable, nullptr);
  DWORD exit_code = kNotRun;
  if (!process.is_valid() || !::GetExitCodeProcess(process.get(), &exit_code)) {
    return kNotRun;
  }
  return exit_code;
}

kit::RegistryKey ClientStateKey(const RunFacts& facts) {
  return kit::RegistryKey(
      facts.system_level ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
      GetClientStateKeyPath(), KEY_READ | KEY_WOW64_32KEY);
}

// Empty when the run left the result of a failed install; else what it
// left instead.
std::string CheckFailedResult(const FaultRoad& road, DWORD exit_code) {
  const kit::RegistryKey key = ClientStateKey(road.facts);
  DWORD result = 0, error = 0;
  std::wstring text;
  const bool read = key.ReadDwordValue(L"InstallerResult", &result) == 0 &&
                    key.ReadDwordValue(L"InstallerError", &error) == 0 &&
                    key.ReadValue(L"InstallerResultUIString", &text) == 0;
  if (exit_code == kInstallFailed && read && result == 1 &&
      error == kInstallFailed &&
      text == LoadLocalizedString(kInstallFailedMessage)) {
    return {};
  }
  std::ostringstream what;
  what << "exit code " << exit_code << ", InstallerResult " << result
       << ", InstallerError " << error << ", message \""
       << kit::WideToUTF8(text) << "\"" << (read ? "" : " (values missing)");
  return what.str();
}

std::string Describe(const std::vector<CountedStep>& steps, int position) {
  const CountedStep& step = steps[position];
  return std::to_string(position) + " " + step.kind + " " + step.log_message;
}

std::string PlanText(SetupFaultPlan::Mode mode, int position,
                     int skip_rollback = -1) {
  std::string text =
      (mode == SetupFaultPlan::Mode::kBefore ? "before:" : "after:") +
      std::to_string(position);
  if (skip_rollback >= 0) {
    text += ",skip-rollback:" + std::to_string(skip_rollback);
  }
  return text;
}

void PrintLines(const std::vector<std::string>& lines, std::FILE* out) {
  for (const std::string& line : lines)
    std::fprintf(out, "    %s\n", line.c_str());
}

}  // namespace

bool CountSteps(const FaultRoad& road, const kit::PathName& record,
                std::FILE* out, WorkListRecord* result) {
  ::DeleteFileW(record.value().c_str());
  const DWORD exit_code =
      RunSetup(road, "count:" + kit::WideToUTF8(record.value()));
  if (exit_code != 0) {
    std::fprintf(out, "the counting run exited with %lu\n", exit_code);
    return false;
  }
  std::ifstream in(record.value().c_str(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)),
                         std::istreambuf_iterator<char>());
  std::optional<WorkListRecord> read = ReadWorkListRecord(text);
  if (!read) {
    std::fprintf(out, "the counting run left no readable record:\n%s\n",
                 text.c_str());
    return false;
  }
  std::fprintf(out, "the install list as built:\n%s",
               ListingLines(read->listing).c_str());
  std::fprintf(out, "its steps as run (position, best-effort, kind, name):\n");
  for (size_t i = 0; i < read->steps.size(); ++i) {
    std::fprintf(out, "  %zu %s", i, StepLine(read->steps[i]).c_str() + 5);
  }
  if (!StepsFollowListing(read->listing, read->steps)) {
    std::fprintf(out,
                 "the steps are not the built list's, taking of each "
                 "conditional item one branch\n");
    return false;
  }
  *result = std::move(*read);
  return true;
}

bool SweepFaults(const FaultRoad& road, const std::vector<CountedStep>& steps,
                 SetupFaultPlan::Mode mode, std::FILE* out) {
  const std::vector<AllowedDifference> allowed =
      FailedInstallDifferences(road.facts);
  const std::vector<std::string> before = TakeMachineSnapshot();
  int tried = 0, restored = 0;
  for (int position = 0; position < static_cast<int>(steps.size());
       ++position) {
    if (steps[position].best_effort) continue;
    ++tried;
    const DWORD exit_code = RunSetup(road, PlanText(mode, position));
    const std::string result = CheckFailedResult(road, exit_code);
    const std::vector<std::string> unexplained =
        UnexplainedDifferences(before, TakeMachineSnapshot(), allowed);
    if (result.empty() && unexplained.empty()) {
      ++restored;
      std::fprintf(out, "position %s: restored\n",
                   Describe(steps, position).c_str());
      continue;
    }
    std::fprintf(out, "position %s: NOT RESTORED%s%s\n",
                 Describe(steps, position).c_str(), result.empty() ? "" : ", ",
                 result.c_str());
    PrintLines(unexplained, out);
  }
  std::fprintf(out, "%d of %d positions restored (%s each step)\n", restored,
               tried,
               mode == SetupFaultPlan::Mode::kBefore ? "failing before"
                                                     : "failing after");
  return restored == tried;
}

bool FailABestEffortStep(const FaultRoad& road,
                         const std::vector<CountedStep>& steps,
                         std::FILE* out) {
  for (size_t position = 0; position < steps.size(); ++position) {
    if (!steps[position].best_effort) continue;
    const DWORD exit_code = RunSetup(
        road,
        PlanText(SetupFaultPlan::Mode::kBefore, static_cast<int>(position)));
    std::wstring version;
    kit::RegistryKey(
        road.facts.system_level ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
        GetClientsKeyPath(), KEY_READ | KEY_WOW64_32KEY)
        .ReadValue(L"pv", &version);
    const bool installed =
        exit_code == 0 && kit::WideToUTF8(version) == road.new_version;
    std::fprintf(
        out, "best-effort position %s failed: exit code %lu, pv %s%s\n",
        Describe(steps, static_cast<int>(position)).c_str(), exit_code,
        kit::WideToUTF8(version).c_str(), installed ? "" : " (NOT INSTALLED)");
    return installed;
  }
  std::fprintf(out, "no best-effort step on this road\n");
  return true;
}

bool ShowASkippedRollbackIsCaught(const FaultRoad& road,
                                  const std::vector<CountedStep>& steps,
                                  std::FILE* out) {
  int skipped = -1, failed = -1;
  for (int position = 0; position < static_cast<int>(steps.size());
       ++position) {
    if (skipped < 0 && steps[position].kind == "MoveTreeWorkItem") {
      skipped = position;
    }
    if (!steps[position].best_effort) failed = position;
  }
  if (skipped < 0 || failed <= skipped) {
    std::fprintf(out, "no tree move before a failing step\n");
    return false;
  }
  const std::vector<std::string> before = TakeMachineSnapshot();
  const DWORD exit_code =
      RunSetup(road, PlanText(SetupFaultPlan::Mode::kAfter, failed, skipped));
  const std::vector<std::string> unexplained = UnexplainedDifferences(
      before, TakeMachineSnapshot(), FailedInstallDifferences(road.facts));
  std::fprintf(out,
               "position %s failed (exit code %lu) with the rollback of %s "
               "left out: %s\n",
               Describe(steps, failed).c_str(), exit_code,
               Describe(steps, skipped).c_str(),
               unexplained.empty() ? "reported as restored (NOT CAUGHT)"
                                   : "NOT RESTORED, as it must be");
  PrintLines(unexplained, out);
  return !unexplained.empty();
}

}  // namespace installer::e2e
