#ifndef INSTALLER_SETUP_CRX3_CRX3_SIGNATURE_CHECK_H_
#define INSTALLER_SETUP_CRX3_CRX3_SIGNATURE_CHECK_H_

// The signature check of one CRX3 proof (RSA PKCS #1 v1.5 or ECDSA, both over
// SHA-256), fed its data in pieces.

#include <openssl/digest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace installer {

enum class CrxSignatureAlgorithm {
  kRsaPkcs1Sha256,
  kEcdsaSha256,
};

// One signature checked over data that arrives in pieces, so that an archive of
// any size can be checked without holding it.
class CrxSignatureCheck {
 public:
  // Null when `public_key` is not a DER SubjectPublicKeyInfo of the algorithm's
  // key type. `signature` must outlive the check.
  static std::unique_ptr<CrxSignatureCheck> Create(
      CrxSignatureAlgorithm algorithm, std::span<const uint8_t> public_key,
      std::span<const uint8_t> signature);

  CrxSignatureCheck(const CrxSignatureCheck&) = delete;
  CrxSignatureCheck& operator=(const CrxSignatureCheck&) = delete;

  void Update(std::span<const uint8_t> data);

  // True when the signature matches everything passed to Update.
  bool Finish();

 private:
  explicit CrxSignatureCheck(std::span<const uint8_t> signature);

  bssl::ScopedEVP_MD_CTX context_;
  std::span<const uint8_t> signature_;
  bool update_failed_ = false;
};

}  // namespace installer

#endif  // INSTALLER_SETUP_CRX3_CRX3_SIGNATURE_CHECK_H_
