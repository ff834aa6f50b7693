// The Varnick half of tools/bench.sh: writes an old file, a new one and the
// patch between them (the same bytes on every run), or applies a patch once,
// which the script times next to copying the old file with the system's copy
// command.
//   varnick_apply_benchmark make DIR MEGABYTES EQUIVALENCES
//                           (writes DIR\old, DIR\new, DIR\patch)
//   varnick_apply_benchmark apply OLD PATCH NEW

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "kit/testing/peak_memory_win.h"
#include "varnick/apply_patch.h"
#include "varnick/testing/greedy_differ.h"
#include "varnick/testing/patch_builder.h"

namespace {

using varnick::test_support::Bytes;

bool WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return file.good();
}

// An old file of mixed content, and a new one made of `equivalences` stretches
// of it, each taken from near its old place with a few bytes changed and a
// little new data before it, as between two builds of a program: the patch
// is one equivalence per stretch, raw deltas and extra data.
void MakeFiles(size_t size, int equivalences, Bytes* old_file, Bytes* new_file,
               varnick::test_support::Diff* diff) {
  std::mt19937_64 random(42);
  old_file->resize(size);
  for (size_t i = 0; i < size; ++i) {
    (*old_file)[i] = (i / 4096) % 3 == 0 ? static_cast<uint8_t>(random())
                                         : static_cast<uint8_t>(i / 64);
  }
  const size_t stretch = size / static_cast<size_t>(equivalences);
  new_file->clear();
  for (int n = 0; n < equivalences; ++n) {
    for (int i = 0; i < 48; ++i)
      new_file->push_back(static_cast<uint8_t>(random()));
    const size_t length = stretch - 48 - random() % 64;
    const size_t shift = random() % 8192;
    const size_t from = std::min(n * stretch + shift, size - length);
    diff->blocks.push_back({static_cast<uint32_t>(from),
                            static_cast<uint32_t>(new_file->size()),
                            static_cast<uint32_t>(length)});
    new_file->insert(new_file->end(), old_file->begin() + from,
                     old_file->begin() + from + length);
    for (int i = 0; i < 40; ++i)
      (*new_file)[new_file->size() - length + random() % length] ^= 0x5A;
  }
}

int Make(const std::filesystem::path& dir, size_t megabytes, int equivalences) {
  Bytes old_file, new_file;
  varnick::test_support::Diff diff;
  MakeFiles(megabytes << 20, equivalences, &old_file, &new_file, &diff);
  if (!WriteFile(dir / "old", old_file) || !WriteFile(dir / "new", new_file) ||
      !WriteFile(dir / "patch", varnick::test_support::BuildPatchFromDiff(
                                    old_file, new_file, diff))) {
    std::fprintf(stderr, "cannot write into %ls\n", dir.c_str());
    return 1;
  }
  return 0;
}

int Apply(const wchar_t* old_path, const wchar_t* patch_path,
          const wchar_t* new_path) {
  const varnick::PatchStatus status = varnick::ApplyPatchFromPaths(
      old_path, patch_path, new_path, /*keep_output=*/false);
  if (status != varnick::PatchStatus::kSuccess) {
    std::fprintf(stderr, "apply failed with status %u\n",
                 static_cast<unsigned>(status));
    return 1;
  }
  kit::test_support::PrintPeakWorkingSet();
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 5 && std::wcscmp(argv[1], L"make") == 0) {
    return Make(argv[2], std::wcstoull(argv[3], nullptr, 10),
                static_cast<int>(std::wcstol(argv[4], nullptr, 10)));
  }
  if (argc == 5 && std::wcscmp(argv[1], L"apply") == 0)
    return Apply(argv[2], argv[3], argv[4]);
  std::fprintf(stderr,
               "usage: varnick_apply_benchmark make DIR MEGABYTES "
               "EQUIVALENCES\n"
               "       varnick_apply_benchmark apply OLD PATCH NEW\n");
  return 2;
}
