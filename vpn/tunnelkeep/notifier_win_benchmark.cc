// The notifier role from the start of its process to its exit, as the
// services start it in every session on each connect: the test composition
// of tunnelkeep with "notify-connected", its toasts faked, in its build
// folder (the English pack lies in "Locales" beside that folder).
//   vpn_tunnelkeep_notifier_benchmark <composition program> [--quick]
//   (tools/bench.sh runs it; exit status: 0 goal met, 2 goal missed, 1 a
//   failed run)
// --quick makes three runs and judges nothing. Beside it, the same number of
// starts of this program doing nothing show how much is Wine's own start.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "kit/path_name.h"
#include "kit/testing/median.h"
#include "vpn/common/testing/call_journal_win.h"
#include "vpn/common/testing/vpn_program_run_win.h"

namespace vpn {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalMilliseconds = 300;
// The switch that makes this program end at once: the start of a program
// that does nothing.
constexpr wchar_t kDoNothingSwitch[] = L"--do-nothing";

using kit::test_support::Median;

// The median of `runs` starts of this program doing nothing; negative when
// one failed.
double DoNothingMedian(int runs) {
  wchar_t self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::vector<double> milliseconds;
  for (int i = 0; i < runs; ++i) {
    const Clock::time_point start = Clock::now();
    if (test_support::RunVpnProgram(kit::PathName(std::wstring(self, length)),
                                    kDoNothingSwitch)
            .exit_code != 0) {
      return -1;
    }
    milliseconds.push_back(
        std::chrono::duration<double, std::milli>(Clock::now() - start)
            .count());
  }
  return Median(milliseconds);
}

int Run(const kit::PathName& program, bool quick) {
  const int runs = quick ? 3 : 15;
  const kit::PathName journal =
      program.DirName().Append(test_support::kCallJournalName);
  // The notifier logs to standard error; its lines would bury the figures.
  ::SetStdHandle(STD_ERROR_HANDLE,
                 ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr));
  ::DeleteFileW(journal.value().c_str());
  std::vector<double> milliseconds;
  for (int i = 0; i < runs; ++i) {
    const Clock::time_point start = Clock::now();
    const test_support::ProgramRun run =
        test_support::RunVpnProgram(program, L"--notify-connected");
    milliseconds.push_back(
        std::chrono::duration<double, std::milli>(Clock::now() - start)
            .count());
    const std::vector<std::string> calls =
        test_support::ReadCallJournal(journal, run.process_id);
    if (run.exit_code != 0 || calls.empty() ||
        !calls.back().starts_with("toast Show ")) {
      std::fprintf(stderr, "run %d: exit code %d, %zu calls, the last \"%s\"\n",
                   i, run.exit_code, calls.size(),
                   calls.empty() ? "" : calls.back().c_str());
      return 1;
    }
  }
  const double baseline = DoNothingMedian(runs);
  if (baseline < 0) {
    std::fprintf(stderr, "this program did not start to do nothing\n");
    return 1;
  }
  const double median = Median(milliseconds);
  std::printf(
      "notifier, start to exit: median %.0f ms, fastest %.0f ms, slowest "
      "%.0f ms over %d runs; a program doing nothing: median %.0f ms (goal: "
      "a median under %.0f ms)\n",
      median, *std::min_element(milliseconds.begin(), milliseconds.end()),
      *std::max_element(milliseconds.begin(), milliseconds.end()), runs,
      baseline, kGoalMilliseconds);
  if (quick) return 0;
  return median < kGoalMilliseconds ? 0 : 2;
}

}  // namespace
}  // namespace vpn

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wcscmp(argv[1], vpn::kDoNothingSwitch) == 0) return 0;
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: vpn_tunnelkeep_notifier_benchmark "
                 "<composition program> [--quick]\n");
    return 1;
  }
  return vpn::Run(kit::PathName(argv[1]),
                  argc > 2 && std::wcscmp(argv[2], L"--quick") == 0);
}
