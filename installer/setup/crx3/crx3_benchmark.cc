// Verifies packages of growing size and reports how much the process's peak
// memory grew during each check; a streaming check grows the same for 2 MB as
// for 200 MB.
//   installer_setup_crx3_benchmark [megabytes ...]   (default: 2 200)

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "installer/setup/crx3/crx3_verify_file.h"
#include "installer/setup/crx3/testing/crx3_test_writer.h"

#if defined(_WIN32)
#include <windows.h>
// psapi.h needs the types of windows.h.
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

namespace installer {
namespace {

// Peak private memory in KiB: committed bytes on Windows, resident set
// elsewhere.
uint64_t PeakMemoryKib() {
#if defined(_WIN32)
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
  return counters.PeakPagefileUsage / 1024;
#else
  struct rusage usage = {};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<uint64_t>(usage.ru_maxrss);
#endif
}

// Pseudo-random archive bytes in 64 KiB pieces, the same on every call.
test_support::CrxArchiveProducer Archive(uint64_t size) {
  return [size](const test_support::CrxByteSink& sink) {
    std::string piece(64 * 1024, '\0');
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (uint64_t done = 0; done < size;) {
      for (char& c : piece) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        c = static_cast<char>(state);
      }
      const uint64_t count = std::min<uint64_t>(piece.size(), size - done);
      sink(std::string_view(piece.data(), count));
      done += count;
    }
  };
}

std::filesystem::path WritePackage(uint64_t megabytes) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("crx3_benchmark_" + std::to_string(megabytes) + "mb.crx");
  test_support::CrxTestPackage package;
  package.proofs = {{test_support::CrxTestProofSection::kRsa,
                     &test_support::CrxTestKey::Get("rsa_package")},
                    {test_support::CrxTestProofSection::kEcdsa,
                     &test_support::CrxTestKey::Get("ec_test_publisher")}};
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  test_support::WriteCrxPackage(
      package, Archive(megabytes * 1024 * 1024),
      [&file](std::string_view piece) {
        file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      });
  if (!file.good()) {
    std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
    std::exit(1);
  }
  return path;
}

int Run(const std::vector<uint64_t>& sizes) {
  std::vector<std::filesystem::path> paths;
  for (uint64_t megabytes : sizes) paths.push_back(WritePackage(megabytes));

  int failures = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    const uint64_t before = PeakMemoryKib();
    const auto start = std::chrono::steady_clock::now();
    std::string key, id;
    const CrxCheckResult result = VerifyCrx3(
        paths[i].wstring(), CrxProofRequirement::kPublisherProofOrTestKey, {},
        {}, &key, &id);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
    const uint64_t after = PeakMemoryKib();
    std::printf(
        "%6llu MB: result %d, %.2f s (%.0f MB/s), peak memory %llu KiB -> %llu "
        "KiB "
        "(+%llu KiB)\n",
        static_cast<unsigned long long>(sizes[i]), static_cast<int>(result),
        seconds, static_cast<double>(sizes[i]) / seconds,
        static_cast<unsigned long long>(before),
        static_cast<unsigned long long>(after),
        static_cast<unsigned long long>(after - before));
    if (result != CrxCheckResult::kOkFull) ++failures;
    std::error_code error;
    std::filesystem::remove(paths[i], error);
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace installer

int main(int argc, char** argv) {
  std::vector<uint64_t> sizes;
  for (int i = 1; i < argc; ++i)
    sizes.push_back(std::strtoull(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {2, 200};
  return installer::Run(sizes);
}
