#ifndef INSTALLER_SETUP_CRX3_CRX3_SIGNATURE_CHECK_H_
#define INSTALLER_SETUP_CRX3_CRX3_SIGNATURE_CHECK_H_

// The signature check of one CRX3 proof (RSA PKCS #1 v1.5 or ECDSA, both over
// SHA-256), made against the digest of the signed bytes.

#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace installer {

enum class CrxSignatureAlgorithm {
  kRsaPkcs1Sha256,
  kEcdsaSha256,
};

// The size of a SHA-256 digest.
inline constexpr size_t kCrxDigestSize = 32;

// One proof's key and signature. Every proof of a package signs the same bytes,
// so the bytes are hashed once and each proof is checked against that digest
// instead of hashing them again per proof.
class CrxSignatureCheck {
 public:
  // Null when `public_key` is not a DER SubjectPublicKeyInfo of the algorithm's
  // key type. `signature` must outlive the check.
  static std::unique_ptr<CrxSignatureCheck> Create(
      CrxSignatureAlgorithm algorithm, std::span<const uint8_t> public_key,
      std::span<const uint8_t> signature);

  CrxSignatureCheck(const CrxSignatureCheck&) = delete;
  CrxSignatureCheck& operator=(const CrxSignatureCheck&) = delete;

  // True when the signature matches the bytes whose SHA-256 is `digest`.
  bool Verify(std::span<const uint8_t, kCrxDigestSize> digest);

 private:
  CrxSignatureCheck(bssl::UniquePtr<EVP_PKEY_CTX> context,
                    std::span<const uint8_t> signature);

  bssl::UniquePtr<EVP_PKEY_CTX> context_;
  std::span<const uint8_t> signature_;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_CRX3_CRX3_SIGNATURE_CHECK_H_
