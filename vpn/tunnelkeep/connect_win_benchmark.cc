// The tunnel role's road from the start of its process to the call of the
// tunnel library, for a configuration with split routes (the firewall, the
// adapter watch and the settle watchdog set up first): everything on that
// road must fit the service manager's start timeout, and a connect has 1 s
// in all. The test composition of tunnelkeep runs it with its filtering
// platform faked and the stand-in library beside it, which records the
// moment it is called.
//   vpn_tunnelkeep_connect_benchmark <composition program> [--quick]
//   (tools/bench.sh runs it; exit status: 0 goal met, 2 goal missed, 1 a
//   failed run)
// --quick makes three runs and judges nothing.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/testing/median.h"
#include "kit/testing/scratch_dir.h"
#include "kit/win/launch_process.h"
#include "kit/win/owned_handle.h"
#include "vpn/common/testing/call_journal_win.h"
#include "vpn/common/wireguard_config.h"
#include "vpn/tunnelkeep/service/config_file_win.h"

namespace vpn {
namespace {

constexpr double kGoalMilliseconds = 200;

using kit::test_support::Median;

// The counter value the stand-in recorded when run `process_id`, started at
// `started`, called it; 0 when it was not called. The journal keeps earlier
// runs, and Wine gives a new process the id of an ended one, so a call
// recorded before the start was another run's.
long long CalledAt(const kit::PathName& journal, DWORD process_id,
                   long long started) {
  for (const std::string& line :
       test_support::ReadCallJournal(journal, process_id)) {
    if (!line.starts_with("tunnel.dll called ")) continue;
    const long long called =
        std::stoll(line.substr(sizeof("tunnel.dll called ") - 1));
    if (called >= started) return called;
  }
  return 0;
}

// Starts the role and returns the moment the library was called (0 when it
// was not). Outside the service manager the library then fails, but under
// Wine only after waiting on the control pipe of the prefix's latest
// service, so once it is called the run is ended: the rest is not timed.
long long RunUntilCalled(const kit::PathName& program,
                         const kit::PathName& config,
                         const kit::PathName& journal, long long started) {
  kit::LaunchOptions options;
  const kit::OwnedHandle process = kit::LaunchProcess(
      kit::CommandLineArgs::FromString(
          kit::CommandLineArgs::QuoteArgument(program.value()) +
          L" --connect=" + kit::CommandLineArgs::QuoteArgument(config.value())),
      options);
  if (!process.is_valid()) return 0;
  const DWORD process_id = ::GetProcessId(process.get());
  long long called = 0;
  bool ended = false;
  while (!called && !ended) {
    ended = ::WaitForSingleObject(process.get(), 5) == WAIT_OBJECT_0;
    called = CalledAt(journal, process_id, started);
  }
  ::TerminateProcess(process.get(), 0);
  ::WaitForSingleObject(process.get(), INFINITE);
  return called;
}

bool WriteSplitConfig(const kit::PathName& path) {
  return WriteConfigFile(
      path, *CreateWireguardConfig(
                "a2VzdHJhdiB0ZXN0czogbm90IGEgcHJpdmF0ZSBrZXk=",
                "a2VzdHJhdiB0ZXN0czogYSBzZXJ2ZXIga2V5IGhlcmU=",
                "de1.orvanevpn.com", "10.8.0.2", /*allow_lan_traffic=*/true));
}

int Run(const kit::PathName& program, bool quick) {
  const int runs = quick ? 3 : 15;
  const kit::PathName journal =
      program.DirName().Append(test_support::kCallJournalName);
  const kit::test_support::ScratchDir scratch;
  const kit::PathName config = scratch.Append(L"wireguard.orvane.conf");
  if (!WriteSplitConfig(config)) {
    std::fprintf(stderr, "the configuration could not be written\n");
    return 1;
  }
  // The role logs to standard error; its lines would bury the figures.
  ::SetStdHandle(STD_ERROR_HANDLE,
                 ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr));
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  std::vector<double> milliseconds;
  for (int i = 0; i < runs; ++i) {
    LARGE_INTEGER start;
    ::QueryPerformanceCounter(&start);
    const long long called =
        RunUntilCalled(program, config, journal, start.QuadPart);
    if (called == 0) {
      std::fprintf(stderr, "run %d: the library was not called\n", i);
      return 1;
    }
    milliseconds.push_back(static_cast<double>(called - start.QuadPart) *
                           1000.0 / static_cast<double>(frequency.QuadPart));
  }
  const double median = Median(milliseconds);
  std::printf(
      "connect with split routes, start to the library's call: median %.0f "
      "ms, fastest %.0f ms, slowest %.0f ms over %d runs (goal: a median "
      "under %.0f ms)\n",
      median, *std::min_element(milliseconds.begin(), milliseconds.end()),
      *std::max_element(milliseconds.begin(), milliseconds.end()), runs,
      kGoalMilliseconds);
  if (quick) return 0;
  return median < kGoalMilliseconds ? 0 : 2;
}

}  // namespace
}  // namespace vpn

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: vpn_tunnelkeep_connect_benchmark "
                 "<composition program> [--quick]\n");
    return 1;
  }
  return vpn::Run(kit::PathName(argv[1]),
                  argc > 2 && std::wcscmp(argv[2], L"--quick") == 0);
}
