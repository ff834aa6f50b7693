// Unpacks one archive with UnPackArchive and reports the time taken and the
// process's peak memory. Run by tools/bench.sh next to 7zz; not a test.
//   installer_util_archive_benchmark ARCHIVE DESTINATION

#include <windows.h>

#include <cstdio>

#include "installer/util/archive/archive_unpack_win.h"
#include "kit/path_name.h"
#include "kit/testing/peak_memory_win.h"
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
  std::printf("unpacked %.1f MB in %.3f s (%.1f MB/s)\n", bytes / 1e6, seconds,
              bytes / 1e6 / seconds);
  kit::test_support::PrintPeakWorkingSet();
  return 0;
}
