// The fault run's program, for the end-to-end script; it runs inside the
// prefix, so that each step's snapshot costs no start of Wine.
//   fault_run <level> <current> <new> <record> count -- <setup command>
//     counts the install list's steps and writes the record;
//   fault_run <level> <current> <new> <record> <action> -- <setup command>
//     with the record of an earlier count: "before" or "after" fails every
//     failing step in that mode; "best-effort" fails a best-effort step;
//     "skip-rollback" shows that a left-out rollback is caught.
// <level> is "user" or "system", <current> the installed version ("-" for
// a first install), <new> the version the road installs. Exits 0 when the
// run went as it must, 1 when not, 2 on bad arguments.

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "install_modes/testing/install_details_for_test.h"
#include "installer/setup/e2e/fault_sweep_win.h"
#include "kit/string_conversions.h"

namespace {

using installer::e2e::CountedStep;
using installer::e2e::FaultRoad;
using installer::e2e::SetupFaultPlan;
using installer::e2e::WorkListRecord;

int Usage() {
  std::fprintf(
      stderr,
      "usage: fault_run user|system <current>|- <new> <record> "
      "count|before|after|best-effort|skip-rollback -- <setup command>\n");
  return 2;
}

std::optional<std::vector<CountedStep>> ReadSteps(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)),
                         std::istreambuf_iterator<char>());
  const std::optional<WorkListRecord> record =
      installer::e2e::ReadWorkListRecord(text);
  if (!record) return std::nullopt;
  return record->steps;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  int separator = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::wstring(argv[i]) == L"--") {
      separator = i;
      break;
    }
  }
  if (separator != 6 || separator + 1 >= argc) return Usage();
  const std::wstring level = argv[1];
  const std::wstring action = argv[5];
  if (level != L"user" && level != L"system") return Usage();
  FaultRoad road;
  road.facts.system_level = level == L"system";
  if (std::wstring(argv[2]) != L"-") {
    road.facts.current_version = kit::WideToUTF8(argv[2]);
  }
  road.new_version = kit::WideToUTF8(argv[3]);
  std::vector<std::wstring> command(argv + separator + 1, argv + argc);
  road.setup_command = kit::CommandLineArgs::FromArgv(command);
  install_modes::test_support::UseInstallDetails(0, L"",
                                                 road.facts.system_level);
  const kit::PathName record(argv[4]);

  if (action == L"count") {
    WorkListRecord counted;
    if (!installer::e2e::CountSteps(road, record, stdout, &counted)) return 1;
    int failing = 0;
    for (const CountedStep& step : counted.steps) failing += !step.best_effort;
    std::printf("%zu steps, %d of which fail the list when they fail\n",
                counted.steps.size(), failing);
    return 0;
  }
  const std::optional<std::vector<CountedStep>> steps =
      ReadSteps(record.value());
  if (!steps) {
    std::fprintf(stderr, "no readable record of a count\n");
    return 2;
  }
  bool good = false;
  if (action == L"before" || action == L"after") {
    good = installer::e2e::SweepFaults(road, *steps,
                                       action == L"before"
                                           ? SetupFaultPlan::Mode::kBefore
                                           : SetupFaultPlan::Mode::kAfter,
                                       stdout);
  } else if (action == L"best-effort") {
    good = installer::e2e::FailABestEffortStep(road, *steps, stdout);
  } else if (action == L"skip-rollback") {
    good = installer::e2e::ShowASkippedRollbackIsCaught(road, *steps, stdout);
  } else {
    return Usage();
  }
  return good ? 0 : 1;
}
