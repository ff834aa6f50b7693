// Writes the `setup` resource of a 1 MiB and of a 64 MiB image to a file, as
// `launchling` does, and reports how far the process's private bytes rose
// above what they were before the write, at their peak. Writing straight from
// the mapped image costs the same for every size; a copy would cost its size.
//   installer_launchling_write_benchmark   (tools/bench.sh runs it; exit
//   status: 0 goal met, 2 goal missed, 1 a failed write)

#include <windows.h>
// psapi.h needs the types of windows.h.
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "installer/launchling/file_calls_win.h"
#include "installer/launchling/resource_file_writer_win.h"

namespace launchling {
namespace {

// The build puts the images in payload_images/ beside this program.
std::wstring ImagesDirectory() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring directory(path, length);
  return directory.substr(0, directory.find_last_of(L'\\') + 1) +
         L"payload_images\\";
}

// The process's private bytes now and at their peak so far, as the system
// counts them. Wine reports no real peak, so the writes also sample the
// current figure.
SIZE_T PrivateBytes(bool peak) {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
  return peak ? counters.PeakPagefileUsage : counters.PagefileUsage;
}

SIZE_T g_sampled_peak = 0;

BOOL WINAPI WriteAndSample(HANDLE file, LPCVOID data, DWORD size,
                           LPDWORD written, LPOVERLAPPED overlapped) {
  const SIZE_T before = PrivateBytes(false);
  const BOOL wrote = ::WriteFile(file, data, size, written, overlapped);
  const SIZE_T after = PrivateBytes(false);
  if (before > g_sampled_peak) g_sampled_peak = before;
  if (after > g_sampled_peak) g_sampled_peak = after;
  return wrote;
}

struct Figures {
  double growth_kib;
  double sampled_growth_kib;
  double milliseconds;
  bool ok;
};

Figures Measure(const std::wstring& image_name) {
  Figures figures = {};
  const HMODULE image = ::LoadLibraryExW(
      (ImagesDirectory() + image_name + L".dll").c_str(), nullptr,
      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  const HRSRC found = image ? ::FindResourceW(image, L"SETUP.BIN", L"BN") : 0;
  const HGLOBAL loaded = found ? ::LoadResource(image, found) : nullptr;
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) {
    std::fprintf(stderr, "cannot read the resource of %ls\n",
                 image_name.c_str());
    return figures;
  }
  wchar_t path[MAX_PATH];
  ::GetTempPathW(MAX_PATH, path);
  const std::wstring target =
      std::wstring(path) + L"launchling_write_benchmark.bin";

  ScopedFileCallsOverride sample(
      {&WriteAndSample, CurrentFileCalls().set_file_information});
  const SIZE_T baseline = PrivateBytes(false);
  const SIZE_T baseline_peak = PrivateBytes(true);
  g_sampled_peak = baseline;
  const auto start = std::chrono::steady_clock::now();
  figures.ok =
      WriteResourceToFile(data, ::SizeofResource(image, found), target.c_str());
  const auto end = std::chrono::steady_clock::now();
  figures.milliseconds =
      std::chrono::duration<double, std::milli>(end - start).count();
  const SIZE_T peak = PrivateBytes(true);
  figures.growth_kib =
      (static_cast<double>(peak) - static_cast<double>(baseline_peak)) / 1024;
  figures.sampled_growth_kib =
      (static_cast<double>(g_sampled_peak) - static_cast<double>(baseline)) /
      1024;
  ::DeleteFileW(target.c_str());
  ::FreeLibrary(image);
  return figures;
}

int Run() {
  const Figures small = Measure(L"bench_1mb");
  const Figures large = Measure(L"bench_64mb");
  if (!small.ok || !large.ok) return 1;
  std::printf("%-10s %18s %20s %10s\n", "setup", "peak growth (KiB)",
              "sampled growth (KiB)", "time (ms)");
  std::printf("%-10s %18.0f %20.0f %10.1f\n", "1 MiB", small.growth_kib,
              small.sampled_growth_kib, small.milliseconds);
  std::printf("%-10s %18.0f %20.0f %10.1f\n", "64 MiB", large.growth_kib,
              large.sampled_growth_kib, large.milliseconds);
  const double difference =
      std::max(large.growth_kib - small.growth_kib,
               large.sampled_growth_kib - small.sampled_growth_kib);
  std::printf("64 MiB over 1 MiB: %.0f KiB (goal: at most 1024 KiB)\n",
              difference);
  return difference <= 1024 ? 0 : 2;
}

}  // namespace
}  // namespace launchling

int wmain() { return launchling::Run(); }
