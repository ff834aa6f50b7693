// Writes a differential payload for the end-to-end suite: a Varnick patch, or
// a bsdiff-style patch (which the Varnick applier refuses, so that the
// installer has to fall back to the second applier), from one version's inner
// archive to the next.
//   make_patch varnick|bsdiff <old archive> <new archive> <patch>
// Exits 0 when the patch is written, 2 on bad arguments, 3 when a file cannot
// be read or written.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/path_name.h"
#include "kit/win/opened_file.h"
#include "varnick/testing/bsdiff_writer.h"
#include "varnick/testing/greedy_differ.h"
#include "varnick/testing/patch_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool ReadWhole(const wchar_t* path, Bytes* bytes) {
  kit::OpenedFile file(kit::PathName(path),
                       kit::OpenedFile::FLAG_OPEN | kit::OpenedFile::FLAG_READ);
  if (!file.IsValid()) return false;
  bytes->resize(static_cast<size_t>(file.GetLength()));
  return bytes->empty() || file.Read(0, reinterpret_cast<char*>(bytes->data()),
                                     static_cast<int>(bytes->size())) ==
                               static_cast<int>(bytes->size());
}

bool WriteWhole(const wchar_t* path, const Bytes& bytes) {
  kit::OpenedFile file(
      kit::PathName(path),
      kit::OpenedFile::FLAG_CREATE_ALWAYS | kit::OpenedFile::FLAG_WRITE);
  return file.IsValid() &&
         file.Write(0, reinterpret_cast<const char*>(bytes.data()),
                    static_cast<int>(bytes.size())) ==
             static_cast<int>(bytes.size());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5 || (std::wcscmp(argv[1], L"varnick") != 0 &&
                    std::wcscmp(argv[1], L"bsdiff") != 0)) {
    std::fprintf(stderr,
                 "usage: make_patch varnick|bsdiff <old> <new> <patch>\n");
    return 2;
  }
  Bytes old_file, new_file;
  if (!ReadWhole(argv[2], &old_file) || !ReadWhole(argv[3], &new_file)) {
    std::fprintf(stderr, "cannot read the archives\n");
    return 3;
  }
  const varnick::test_support::Diff diff =
      varnick::test_support::ComputeGreedyDiff(old_file, new_file);
  const Bytes patch =
      std::wcscmp(argv[1], L"varnick") == 0
          ? varnick::test_support::BuildPatchFromDiff(old_file, new_file, diff)
          : varnick::test_support::MakeBsdiffPatch(old_file, new_file, diff)
                .Build();
  if (!WriteWhole(argv[4], patch)) {
    std::fprintf(stderr, "cannot write the patch\n");
    return 3;
  }
  std::printf("%zu bytes\n", patch.size());
  return 0;
}
