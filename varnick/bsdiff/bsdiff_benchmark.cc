// The bsdiff-style half of tools/bench.sh: writes an old file, a new one and
// the MBDIFF10 patch between them (the same bytes on every run), or applies a
// patch once, which the script times next to Debian's bspatch applying its own
// patch between the same files.
//   varnick_bsdiff_benchmark make DIR MEGABYTES   (writes DIR/old, DIR/new,
//                                                  DIR/patch.mbdiff)
//   varnick_bsdiff_benchmark apply OLD PATCH OUT
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "varnick/bsdiff/bsdiff_patch.h"
#include "varnick/testing/bsdiff_writer.h"
#include "varnick/testing/greedy_differ.h"

namespace {

using Bytes = std::vector<uint8_t>;

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// An old file of mixed content and a new one with scattered byte changes,
// insertions and deletions, as between two builds of an archive.
void MakeFiles(size_t size, Bytes* old_file, Bytes* new_file) {
  std::mt19937_64 random(42);
  size &= ~size_t{7};
  old_file->resize(size);
  for (size_t i = 0; i < size; i += 8) {
    const uint64_t value =
        (i / 4096) % 3 == 0 ? random() : (i / 64) * 0x0101010101010101ull;
    for (int b = 0; b < 8; ++b)
      (*old_file)[i + b] = static_cast<uint8_t>(value >> (8 * b));
  }
  *new_file = *old_file;
  // 20,000 byte changes and 50 cuts or insertions at 50 MB, in proportion
  // below that.
  const size_t scale = std::max<size_t>(1, (50u << 20) / size);
  for (size_t i = 0; i < 20000 / scale; ++i)
    (*new_file)[random() % size] ^= static_cast<uint8_t>(random());
  for (size_t i = 0; i < std::max<size_t>(2, 50 / scale); ++i) {
    const size_t at = random() % (new_file->size() - 4000);
    if (i % 2 == 0) {
      new_file->erase(new_file->begin() + at, new_file->begin() + at + 3000);
    } else {
      Bytes inserted(3000);
      for (uint8_t& byte : inserted) byte = static_cast<uint8_t>(random());
      new_file->insert(new_file->begin() + at, inserted.begin(),
                       inserted.end());
    }
  }
}

int Make(const std::filesystem::path& dir, size_t megabytes) {
  Bytes old_file, new_file;
  MakeFiles(megabytes << 20, &old_file, &new_file);
  WriteFile(dir / "old", old_file);
  WriteFile(dir / "new", new_file);
  const varnick::test_support::Diff diff =
      varnick::test_support::ComputeGreedyDiff(old_file, new_file);
  WriteFile(
      dir / "patch.mbdiff",
      varnick::test_support::MakeBsdiffPatch(old_file, new_file, diff).Build());
  return 0;
}

int Apply(const char* old_path, const char* patch_path, const char* out_path) {
  const std::wstring old_name = std::filesystem::path(old_path).wstring();
  const std::wstring patch_name = std::filesystem::path(patch_path).wstring();
  const std::wstring out_name = std::filesystem::path(out_path).wstring();
  const varnick::BsdiffStatus status = varnick::ApplyBsdiffPatch(
      old_name.c_str(), patch_name.c_str(), out_name.c_str());
  if (status != varnick::BsdiffStatus::kApplied) {
    std::fprintf(stderr, "apply failed with status %d\n",
                 static_cast<int>(status));
    return 1;
  }
  return 0;
}

}  // namespace

// A file-system error ends the benchmark with the uncaught exception's message.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  if (argc == 4 && std::strcmp(argv[1], "make") == 0)
    return Make(argv[2], std::strtoull(argv[3], nullptr, 10));
  if (argc == 5 && std::strcmp(argv[1], "apply") == 0)
    return Apply(argv[2], argv[3], argv[4]);
  std::fprintf(stderr,
               "usage: varnick_bsdiff_benchmark make DIR MEGABYTES\n"
               "       varnick_bsdiff_benchmark apply OLD PATCH OUT\n");
  return 2;
}
