// Feeds whole packages to the verifier under every proof requirement, with the
// test key set as publisher keys so that seeds signed by them reach the archive
// checks.

#include <cstddef>
#include <cstdint>
#include <string>

#include "installer/setup/crx3/crx3_verifier.h"
#include "installer/setup/crx3/testing/crx3_test_writer.h"

namespace installer {
namespace {

const CrxPublisherKeyHashes& PublisherKeys() {
  static const CrxPublisherKeyHashes keys = {
      .primary = test_support::CrxTestKey::Get("rsa_publisher").hash(),
      .second = test_support::CrxTestKey::Get("ec_publisher").hash(),
      .test = test_support::CrxTestKey::Get("ec_test_publisher").hash(),
  };
  return keys;
}

}  // namespace
}  // namespace installer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using installer::CrxProofRequirement;
  for (CrxProofRequirement requirement :
       {CrxProofRequirement::kSignaturesOnly,
        CrxProofRequirement::kPublisherProofOrTestKey,
        CrxProofRequirement::kPublisherProof}) {
    installer::MemoryCrxByteSource source({data, size});
    std::string key, id, contents;
    installer::VerifyCrx3Source(source, requirement, installer::PublisherKeys(),
                                {}, {}, {&key, &id, &contents});
  }
  return 0;
}
