// Writes a few valid packages made with the test keys into the folder given as
// the argument: the fuzzer's seeds.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "installer/setup/crx3_test_writer.h"

namespace installer {
namespace {

bool WriteSeed(const std::string& dir, const char* name,
               const CrxTestPackage& package) {
  const std::string bytes = BuildCrxPackage(package);
  std::ofstream file(dir + "/" + name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file.good();
}

int Run(const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  const auto kRsa = CrxTestProofSection::kRsa;
  const auto kEcdsa = CrxTestProofSection::kEcdsa;
  CrxTestPackage full;
  full.proofs = {{kRsa, &CrxTestKey::Get("rsa_package")},
                 {kEcdsa, &CrxTestKey::Get("ec_test_publisher")}};
  full.verified_contents = "verified contents";

  CrxTestPackage delta;
  delta.magic = "CrOD";
  delta.proofs = {{kEcdsa, &CrxTestKey::Get("ec_package")},
                  {kRsa, &CrxTestKey::Get("rsa_publisher")}};
  delta.archive.assign(5000, 'x');

  CrxTestPackage second;
  second.proofs = {{kEcdsa, &CrxTestKey::Get("ec_package")},
                   {kEcdsa, &CrxTestKey::Get("ec_publisher")}};

  if (!WriteSeed(dir, "full.crx", full) ||
      !WriteSeed(dir, "delta.crx", delta) ||
      !WriteSeed(dir, "second_publisher.crx", second)) {
    std::fprintf(stderr, "cannot write seeds into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace installer

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: crx3_fuzz_seeds <folder>\n");
    return 2;
  }
  return installer::Run(argv[1]);
}
