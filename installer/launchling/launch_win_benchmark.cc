// Starts `launchling` carrying a 20 MB and a 200 MB payload, with the
// stand-in for `setup` in its cabinet, and reports how long it takes to reach
// the start of `setup` and its private bytes by then, now and at their peak,
// as the stand-in reads them from the system. The payload is never read by
// `launchling`, so neither figure may grow with it.
//   installer_launchling_launch_benchmark [--quick]   (tools/bench.sh runs it;
//   exit status: 0 goals met, 2 a goal missed, 1 a failed run)
// --quick runs the small test image twice instead, once each, unjudged.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include "installer/launchling/testing/fake_setup_win.h"

namespace launchling {
namespace {

using test_support::FakeSetupRecord;
using test_support::kFakeSetupRecord;
using test_support::ReadFakeSetupRecord;
using test_support::ScopedFakeSetupOrders;

constexpr double kTimeGoalSeconds = 1.0;
constexpr double kMemoryGoalKib = 1024;

std::wstring OwnDirectory() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring own(path, length);
  return own.substr(0, own.find_last_of(L'\\') + 1);
}

struct Figures {
  double seconds = 0;
  double private_kib = 0;
  double peak_private_kib = 0;
  bool ok = false;
};

// One start of `program`, until it exits.
bool RunOnce(const std::wstring& program, const std::wstring& records,
             Figures* figures) {
  std::filesystem::remove(std::filesystem::path(records) / kFakeSetupRecord);
  std::wstring command_line = L"\"" + program + L"\"";
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION process = {};
  LARGE_INTEGER start;
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&start);
  if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr,
                        FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "cannot start %ls: %lu\n", program.c_str(),
                 ::GetLastError());
    return false;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 1;
  ::GetExitCodeProcess(process.hProcess, &exit_code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  const FakeSetupRecord record = ReadFakeSetupRecord(records, kFakeSetupRecord);
  if (exit_code != 0 || !record.started || record.parent_private_bytes == 0) {
    std::fprintf(stderr, "%ls: exit code %lu, setup %s\n", program.c_str(),
                 exit_code, record.started ? "started" : "not started");
    return false;
  }
  figures->seconds = static_cast<double>(record.started_at - start.QuadPart) /
                     static_cast<double>(frequency.QuadPart);
  figures->private_kib =
      static_cast<double>(record.parent_private_bytes) / 1024;
  figures->peak_private_kib =
      static_cast<double>(record.parent_peak_private_bytes) / 1024;
  return true;
}

// The median time and the largest memory figures of `runs` starts of a copy
// of `image` in a directory of its own, as from a downloads folder.
Figures Measure(const std::wstring& image, int runs) {
  Figures result;
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring dir = std::wstring(temp) +
                           L"launchling_launch_benchmark_" +
                           std::to_wstring(::GetCurrentProcessId());
  std::filesystem::create_directories(dir);
  const std::wstring program = dir + L"\\launchling.exe";
  if (!::CopyFileW((OwnDirectory() + image).c_str(), program.c_str(), FALSE)) {
    std::fprintf(stderr, "cannot copy %ls\n", image.c_str());
    return result;
  }
  ScopedFakeSetupOrders orders(dir, 0, 0, false, true);
  std::vector<double> seconds;
  result.ok = true;
  for (int i = 0; i < runs && result.ok; ++i) {
    Figures one;
    result.ok = RunOnce(program, dir, &one);
    seconds.push_back(one.seconds);
    result.private_kib = std::max(result.private_kib, one.private_kib);
    result.peak_private_kib =
        std::max(result.peak_private_kib, one.peak_private_kib);
  }
  std::sort(seconds.begin(), seconds.end());
  result.seconds = seconds[seconds.size() / 2];
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return result;
}

int Run(bool quick) {
  const wchar_t* small_image =
      quick ? L"launchling_with_fake_setup.exe" : L"launchling_bench_20mb.exe";
  const wchar_t* large_image =
      quick ? L"launchling_with_fake_setup.exe" : L"launchling_bench_200mb.exe";
  const int runs = quick ? 1 : 5;
  const Figures small = Measure(small_image, runs);
  const Figures large = Measure(large_image, runs);
  if (!small.ok || !large.ok) return 1;
  const char* small_label = quick ? "small" : "20 MB";
  const char* large_label = quick ? "small" : "200 MB";
  std::printf("%-9s %22s %16s %21s\n", "payload", "to setup's start (s)",
              "private (KiB)", "peak private (KiB)");
  std::printf("%-9s %22.3f %16.0f %21.0f\n", small_label, small.seconds,
              small.private_kib, small.peak_private_kib);
  std::printf("%-9s %22.3f %16.0f %21.0f\n", large_label, large.seconds,
              large.private_kib, large.peak_private_kib);
  const double growth =
      std::max(large.private_kib - small.private_kib,
               large.peak_private_kib - small.peak_private_kib);
  std::printf(
      "%s over %s: %.0f KiB (goal: under %.0f KiB); start of setup with %s: "
      "%.3f s (goal: under %.1f s)\n",
      large_label, small_label, growth, kMemoryGoalKib, large_label,
      large.seconds, kTimeGoalSeconds);
  if (quick) return 0;
  return growth < kMemoryGoalKib && large.seconds < kTimeGoalSeconds ? 0 : 2;
}

}  // namespace
}  // namespace launchling

int wmain(int argc, wchar_t** argv) {
  return launchling::Run(argc > 1 && std::wcscmp(argv[1], L"--quick") == 0);
}
