// Applies a bsdiff-style patch between two 50 MB files and reports the
// throughput next to Debian's bspatch applying its own patch between the same
// files. Not a test: run it by hand (it needs the bsdiff package's two programs
// on PATH).
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
using Clock = std::chrono::steady_clock;
constexpr size_t kSize = 50u << 20;
constexpr int kRuns = 3;

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// An old file of mixed content and a new one with scattered byte changes,
// insertions and deletions, as between two builds of an archive.
void MakeFiles(Bytes* old_file, Bytes* new_file) {
  std::mt19937_64 random(42);
  old_file->resize(kSize);
  for (size_t i = 0; i < kSize; i += 8) {
    const uint64_t value =
        (i / 4096) % 3 == 0 ? random() : (i / 64) * 0x0101010101010101ull;
    for (int b = 0; b < 8; ++b)
      (*old_file)[i + b] = static_cast<uint8_t>(value >> (8 * b));
  }
  *new_file = *old_file;
  for (int i = 0; i < 20000; ++i)
    (*new_file)[random() % kSize] ^= static_cast<uint8_t>(random());
  for (int i = 0; i < 50; ++i) {
    const size_t at = random() % (new_file->size() - 70000);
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

template <typename Run>
double BestSeconds(Run run) {
  double best = 1e9;
  for (int i = 0; i < kRuns; ++i) {
    const Clock::time_point start = Clock::now();
    if (!run()) return -1;
    best = std::min(
        best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

// A file-system error ends the benchmark with the uncaught exception's message.
int main() {  // NOLINT(bugprone-exception-escape)
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "varnick_benchmark";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Bytes old_file, new_file;
  MakeFiles(&old_file, &new_file);
  WriteFile(dir / "old", old_file);
  WriteFile(dir / "new", new_file);

  const varnick::test_support::Diff diff =
      varnick::test_support::ComputeGreedyDiff(old_file, new_file);
  WriteFile(
      dir / "patch.mbdiff",
      varnick::test_support::MakeBsdiffPatch(old_file, new_file, diff).Build());
  const std::string quoted = "'" + dir.string() + "/";
  if (std::system(("bsdiff " + quoted + "old' " + quoted + "new' " + quoted +
                   "patch.bsdiff'")
                      .c_str()) != 0) {
    std::fprintf(stderr, "bsdiff failed; is the bsdiff package installed?\n");
    return 1;
  }

  const std::wstring old_path = (dir / "old").wstring();
  const std::wstring patch_path = (dir / "patch.mbdiff").wstring();
  const std::wstring out_path = (dir / "out.mbdiff").wstring();
  const double ours = BestSeconds([&] {
    return varnick::ApplyBsdiffPatch(old_path.c_str(), patch_path.c_str(),
                                     out_path.c_str()) ==
           varnick::BsdiffStatus::kApplied;
  });
  const std::string bspatch = "bspatch " + quoted + "old' " + quoted +
                              "out.bsdiff' " + quoted + "patch.bsdiff'";
  const double theirs =
      BestSeconds([&] { return std::system(bspatch.c_str()) == 0; });
  if (ours < 0 || theirs < 0 || ReadFile(dir / "out.mbdiff") != new_file ||
      ReadFile(dir / "out.bsdiff") != new_file) {
    std::fprintf(stderr, "an applier failed or produced the wrong file\n");
    return 1;
  }

  const double megabytes = new_file.size() / 1048576.0;
  std::printf(
      "new file: %.1f MB; patches: MBDIFF10 %.1f MB, bspatch's own %.1f MB\n",
      megabytes, std::filesystem::file_size(dir / "patch.mbdiff") / 1048576.0,
      std::filesystem::file_size(dir / "patch.bsdiff") / 1048576.0);
  std::printf("ApplyBsdiffPatch: %.3f s, %.0f MB/s\n", ours, megabytes / ours);
  std::printf("bspatch:          %.3f s, %.0f MB/s\n", theirs,
              megabytes / theirs);
  std::filesystem::remove_all(dir);
  return 0;
}
