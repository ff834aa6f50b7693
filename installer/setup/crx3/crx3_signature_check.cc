#include "installer/setup/crx3/crx3_signature_check.h"

#include <openssl/bytestring.h>
#include <openssl/evp.h>

namespace installer {

CrxSignatureCheck::CrxSignatureCheck(std::span<const uint8_t> signature)
    : signature_(signature) {}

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

  std::unique_ptr<CrxSignatureCheck> check(new CrxSignatureCheck(signature));
  // For RSA keys the default padding is PKCS #1 v1.5.
  if (!EVP_DigestVerifyInit(check->context_.get(), nullptr, EVP_sha256(),
                            nullptr, key.get())) {
    return nullptr;
  }
  return check;
}

void CrxSignatureCheck::Update(std::span<const uint8_t> data) {
  if (!EVP_DigestVerifyUpdate(context_.get(), data.data(), data.size()))
    update_failed_ = true;
}

bool CrxSignatureCheck::Finish() {
  return !update_failed_ &&
         EVP_DigestVerifyFinal(context_.get(), signature_.data(),
                               signature_.size()) == 1;
}

}  // namespace installer
