#include "installer/setup/crx3/crx3_signature_check.h"

#include <openssl/bytestring.h>

#include <utility>

namespace installer {

CrxSignatureCheck::CrxSignatureCheck(bssl::UniquePtr<EVP_PKEY_CTX> context,
                                     std::span<const uint8_t> signature)
    : context_(std::move(context)), signature_(signature) {}

// static
std::unique_ptr<CrxSignatureCheck> CrxSignatureCheck::Create(
    CrxSignatureAlgorithm algorithm, std::span<const uint8_t> public_key,
    std::span<const uint8_t> signature) {
  CBS cbs;
  CBS_init(&cbs, public_key.data(), public_key.size());
  bssl::UniquePtr<EVP_PKEY> key(EVP_parse_public_key(&cbs));
  if (!key || CBS_len(&cbs) != 0) return nullptr;
  const int wanted_type = algorithm == CrxSignatureAlgorithm::kRsaPkcs1Sha256
                              ? EVP_PKEY_RSA
                              : EVP_PKEY_EC;
  if (EVP_PKEY_id(key.get()) != wanted_type) return nullptr;

  // For RSA keys the default padding is PKCS #1 v1.5. Naming SHA-256 makes RSA
  // expect its DigestInfo and both algorithms refuse a digest of another size.
  bssl::UniquePtr<EVP_PKEY_CTX> context(EVP_PKEY_CTX_new(key.get(), nullptr));
  if (!context || !EVP_PKEY_verify_init(context.get()) ||
      !EVP_PKEY_CTX_set_signature_md(context.get(), EVP_sha256())) {
    return nullptr;
  }
  return std::unique_ptr<CrxSignatureCheck>(
      new CrxSignatureCheck(std::move(context), signature));
}

bool CrxSignatureCheck::Verify(
    std::span<const uint8_t, kCrxDigestSize> digest) {
  return EVP_PKEY_verify(context_.get(), signature_.data(), signature_.size(),
                         digest.data(), digest.size()) == 1;
}

}  // namespace installer
