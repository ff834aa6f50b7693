// Writes a few valid packages made with the test keys into the folder given as
// the argument: the fuzzer's seeds.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "installer/setup/crx3/testing/crx3_test_writer.h"

namespace installer {
namespace {

bool WriteSeed(const std::string& dir, const char* name,
               const test_support::CrxTestPackage& package) {
  const std::string bytes = test_support::BuildCrxPackage(package);
  std::ofstream file(dir + "/" + name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file.good();
}

int Run(const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  const auto kRsa = test_support::CrxTestProofSection::kRsa;
  const auto kEcdsa = test_support::CrxTestProofSection::kEcdsa;
  test_support::CrxTestPackage full;
  full.proofs = {{kRsa, &test_support::CrxTestKey::Get("rsa_package")},
                 {kEcdsa, &test_support::CrxTestKey::Get("ec_test_publisher")}};
  full.verified_contents = "verified contents";

  test_support::CrxTestPackage delta;
  delta.magic = "CrOD";
  delta.proofs = {{kEcdsa, &test_support::CrxTestKey::Get("ec_package")},
                  {kRsa, &test_support::CrxTestKey::Get("rsa_publisher")}};
  delta.archive.assign(5000, 'x');

  test_support::CrxTestPackage second;
  second.proofs = {{kEcdsa, &test_support::CrxTestKey::Get("ec_package")},
                   {kEcdsa, &test_support::CrxTestKey::Get("ec_publisher")}};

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
    std::fprintf(stderr, "usage: installer_setup_crx3_fuzz_seeds <folder>\n");
    return 2;
  }
  return installer::Run(argv[1]);
}
