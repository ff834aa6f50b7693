// netwarden's start for an entry already connected: from the service
// manager's start of the service to the fourth DNS filter, the time in which
// DNS can still leak. The test composition runs as the channel's helper
// service, with its RAS reporting the entry connected and its filtering
// platform journaling each filter beside it.
//   vpn_netwarden_guard_start_benchmark <composition program> [--quick]
//   (tools/bench.sh runs it; exit status: 0 goal met, 2 goal missed, 1 a
//   failed run)
// --quick makes three runs and judges nothing.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "install_modes/install_details.h"
#include "install_modes/install_details_win.h"
#include "install_modes/testing/registry_writer_win.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/testing/median.h"
#include "kit/testing/scoped_test_service_win.h"
#include "vpn/common/testing/call_journal_win.h"
#include "vpn/common/testing/vpn_names_lock_win.h"
#include "vpn/common/vpn_helper_service_names.h"
#include "vpn/netwarden/testing/netwarden_composition_files.h"
#include "vpn/netwarden/testing/netwarden_run_end_win.h"

namespace vpn {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalMilliseconds = 300;
// The last of the four filters, as the composition journals it.
constexpr char kLastFilter[] =
    "| ALE_AUTH_CONNECT_V6 | IP_REMOTE_PORT == "
    "uint16 53 && IP_LOCAL_INTERFACE";

using kit::test_support::Median;

// The process that journaled the last filter, 0 while none has.
DWORD WriterOfTheLastFilter(const kit::PathName& journal) {
  std::ifstream in(std::filesystem::path(journal.value()));
  for (std::string line; std::getline(in, line);) {
    if (line.find(kLastFilter) != std::string::npos)
      return std::strtoul(line.c_str(), nullptr, 10);
  }
  return 0;
}

void WriteText(const kit::PathName& path, const char* text) {
  std::ofstream(std::filesystem::path(path.value()), std::ios::trunc) << text;
}

int Run(const kit::PathName& program, bool quick) {
  const int runs = quick ? 3 : 15;
  const kit::PathName dir = program.DirName();
  const kit::PathName journal = dir.Append(test_support::kCallJournalName);
  const kit::PathName ras_entry =
      dir.Append(test_support::kNetwardenRasEntryName);
  const kit::PathName settings =
      dir.Append(test_support::kNetwardenSettingsName);

  const test_support::VpnNamesLock lock;
  // The composition's names: it lies in the same tree as this program.
  install_modes::BuildPrimaryInstallInfo();
  ::DeleteFileW(settings.value().c_str());
  WriteText(ras_entry, "connected");

  int failed_run = -1;
  std::vector<double> milliseconds;
  {
    kit::test_support::ScopedTestService service(
        kit::test_support::ScopedTestService::CommandLine{
            kit::CommandLineArgs::QuoteArgument(program.value())},
        GetVpnHelperServiceName());
    for (int i = 0; i < runs && failed_run < 0; ++i) {
      ::DeleteFileW(journal.value().c_str());
      const Clock::time_point start = Clock::now();
      if (!service.installed() || !service.Start()) {
        failed_run = i;
        break;
      }
      // Bounded only so that a broken run ends.
      DWORD service_process = 0;
      while (!(service_process = WriterOfTheLastFilter(journal)) &&
             Clock::now() - start < std::chrono::seconds(10)) {
        ::Sleep(1);
      }
      const bool guarded = service_process != 0;
      milliseconds.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - start)
              .count());
      // The next run meets none of this one's processes, as a real start
      // does: the crash handler may still be coming up when its service has
      // stopped.
      if (!guarded || !service.Stop() || !service.WaitFor(SERVICE_STOPPED) ||
          !test_support::WaitForTheRunToEnd(program, service_process)) {
        failed_run = i;
      }
    }
  }
  ::DeleteFileW(ras_entry.value().c_str());
  install_modes::test_support::DeleteTree(HKEY_LOCAL_MACHINE,
                                          GetVpnHelperServiceStoragePath());
  if (failed_run >= 0) {
    std::fprintf(stderr,
                 "run %d: the service did not start, guard, stop or end\n",
                 failed_run);
    return 1;
  }
  const double median = Median(milliseconds);
  std::printf(
      "netwarden, service start to the four filters: median %.0f ms, fastest "
      "%.0f ms, slowest %.0f ms over %d runs (goal: a median under %.0f ms)\n",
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
                 "usage: vpn_netwarden_guard_start_benchmark "
                 "<composition program> [--quick]\n");
    return 1;
  }
  return vpn::Run(kit::PathName(argv[1]),
                  argc > 2 && std::wcscmp(argv[2], L"--quick") == 0);
}
