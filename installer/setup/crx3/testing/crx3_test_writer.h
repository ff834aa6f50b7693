#ifndef INSTALLER_SETUP_CRX3_TESTING_CRX3_TEST_WRITER_H_
#define INSTALLER_SETUP_CRX3_TESTING_CRX3_TEST_WRITER_H_

// Writes signed component packages for tests, fuzz seeds and the benchmark. It
// encodes the header messages by hand from the package format, so the
// verifier's generated message code is not checked against itself.

#include <openssl/evp.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/setup/crx3/crx3_verifier.h"

namespace installer::test_support {

// A key pair made by openssl when the build was configured (see
// installer/setup/crx3/CMakeLists.txt); names are "rsa_package", "ec_package",
// "rsa_publisher", "ec_publisher" and "ec_test_publisher". The last is this
// build's test publisher key.
class CrxTestKey {
 public:
  // Stops the process when the key files cannot be read.
  static const CrxTestKey& Get(std::string_view name);

  const std::string& public_key() const {
    return public_key_;
  }  // DER SubjectPublicKeyInfo.
  CrxKeyHash hash() const;
  std::string crx_id_bytes() const;  // The first 16 bytes of hash().
  EVP_PKEY* private_key() const { return private_key_.get(); }

 private:
  CrxTestKey(bssl::UniquePtr<EVP_PKEY> private_key, std::string public_key);

  bssl::UniquePtr<EVP_PKEY> private_key_;
  std::string public_key_;
};

enum class CrxTestProofSection { kRsa, kEcdsa };

struct CrxTestProof {
  CrxTestProofSection section;
  const CrxTestKey* key;
  // Written in place of the key's own public key when set (the signature is
  // still the key's).
  std::optional<std::string> public_key_override;
  bool corrupt_signature = false;
};

struct CrxTestPackage {
  std::string magic = "Cr24";
  uint32_t version = 3;
  std::string crx_id;  // Raw bytes; the first proof's key id when empty.
  std::vector<CrxTestProof> proofs;
  std::optional<std::string> verified_contents;
  bool tamper_signed_data =
      false;  // Changes the signed header data after signing.
  std::string archive = std::string("PK\x03\x04 test archive", 17);
};

using CrxByteSink = std::function<void(std::string_view)>;
// Produces an archive in pieces; called once to sign and once to write, the
// same each time.
using CrxArchiveProducer = std::function<void(const CrxByteSink&)>;

// The whole package in memory, its archive being `package.archive`.
std::string BuildCrxPackage(const CrxTestPackage& package);

// Streams a package whose archive comes from `archive` (package.archive is
// ignored).
void WriteCrxPackage(const CrxTestPackage& package,
                     const CrxArchiveProducer& archive,
                     const CrxByteSink& sink);

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_CRX3_TESTING_CRX3_TEST_WRITER_H_
