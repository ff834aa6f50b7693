// Unpacks one archive with UnPackArchive and reports the time taken and the
// process's peak memory. Run by archive_benchmark.sh next to 7zz; not a test.
//   installer_util_archive_benchmark ARCHIVE DESTINATION

// psapi.h needs the types of windows.h, so the sorter must keep this order.
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <cstdio>

#include "installer/util/archive/archive_unpack.h"
#include "kit/path_name.h"
#include "kit/win/directory_walker.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(
        stderr,
        "usage: installer_util_archive_benchmark ARCHIVE DESTINATION\n");
    return 2;
  }
  const kit::PathName destination(argv[2]);
  LARGE_INTEGER frequency, start, end;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&start);
  const installer::UnPackStatus status =
      installer::UnPackArchive(kit::PathName(argv[1]), destination, nullptr);
  ::QueryPerformanceCounter(&end);
  if (status != installer::UnpackSucceeded) {
    std::fprintf(stderr, "unpack failed with status %d\n",
                 static_cast<int>(status));
    return 1;
  }
  int64_t bytes = 0;
  kit::DirectoryWalker walker(destination, true, kit::DirectoryWalker::FILES);
  for (kit::PathName file = walker.Next(); !file.empty();
       file = walker.Next()) {
    bytes += walker.GetSize();
  }
  const double seconds =
      static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
  std::printf(
      "unpacked %.1f MB in %.3f s (%.1f MB/s), peak working set %.1f MB\n",
      bytes / 1e6, seconds, bytes / 1e6 / seconds,
      counters.PeakWorkingSetSize / 1e6);
  return 0;
}
