// The CRX3 half of tools/bench.sh: writes a signed package of pseudo-random
// content (the same bytes on every run), or checks one, which the script times
// next to a plain SHA-256 of the same file.
//   installer_setup_crx3_benchmark make PACKAGE MEGABYTES
//   installer_setup_crx3_benchmark verify PACKAGE

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "installer/setup/crx3/crx3_verify_file.h"
#include "installer/setup/crx3/testing/crx3_test_writer.h"

namespace installer {
namespace {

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

// Two proofs, so that a check that hashes per proof shows in the figures.
int MakePackage(const std::filesystem::path& path, uint64_t megabytes) {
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
    return 1;
  }
  return 0;
}

int VerifyPackage(const std::filesystem::path& path) {
  std::string key, id;
  const CrxCheckResult result =
      VerifyCrx3(path.wstring(), CrxProofRequirement::kPublisherProofOrTestKey,
                 {}, {}, &key, &id);
  if (result != CrxCheckResult::kOkFull) {
    std::fprintf(stderr, "check failed with result %d\n",
                 static_cast<int>(result));
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace installer

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "make") == 0)
    return installer::MakePackage(argv[2], std::strtoull(argv[3], nullptr, 10));
  if (argc == 3 && std::strcmp(argv[1], "verify") == 0)
    return installer::VerifyPackage(argv[2]);
  std::fprintf(stderr,
               "usage: installer_setup_crx3_benchmark make PACKAGE MEGABYTES\n"
               "       installer_setup_crx3_benchmark verify PACKAGE\n");
  return 2;
}
