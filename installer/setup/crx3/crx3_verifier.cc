#include "installer/setup/crx3/crx3_verifier.h"

#include <openssl/base64.h>
#include <openssl/sha.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string_view>

#include "installer/setup/crx3/crx3_file.pb.h"
#include "installer/setup/crx3/crx3_signature_check.h"
#include "installer/util/product_paths/component_id.h"

namespace installer {

namespace {

constexpr uint32_t kFormatVersion = 3;
constexpr uint32_t kMaxHeaderSize = 0x7FFFFFFE;
constexpr size_t kPreambleSize = 12;  // Magic, version, header size.
constexpr size_t kCrxIdSize = 16;
constexpr size_t kBlockSize = 4096;

// Every signature covers this prefix first: 15 characters and their terminating
// NUL.
constexpr char kSignaturePrefix[] = "CRX3 SignedData";
static_assert(sizeof(kSignaturePrefix) == 16);

// Sequences that would let a ZIP reader find an end-of-archive record inside
// the header and so read a different archive than the one the signatures cover.
constexpr std::string_view kZipMarkers[] = {
    std::string_view("PK\x05\x06", 4),  // End of central directory.
    std::string_view("PK\x06\x07",
                     4),  // ZIP64 end of central directory locator.
    std::string_view("PK\x06\x06", 4),  // ZIP64 end of central directory.
};

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

CrxKeyHash Sha256(std::string_view bytes) {
  CrxKeyHash hash;
  SHA256(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
         hash.data());
  return hash;
}

std::string Base64(std::string_view bytes) {
  size_t encoded_size = 0;
  if (!EVP_EncodedLength(&encoded_size, bytes.size())) return std::string();
  std::string encoded(encoded_size, '\0');
  const size_t written = EVP_EncodeBlock(
      reinterpret_cast<uint8_t*>(encoded.data()),
      reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  encoded.resize(written);
  return encoded;
}

// Reads the package front to back and keeps the SHA-256 of every byte read.
class HashingReader {
 public:
  explicit HashingReader(CrxByteSource& source) : source_(source) {
    SHA256_Init(&hash_);
  }

  // Up to `buffer.size()` bytes; `*bytes_read` is 0 at the end. False when a
  // read failed.
  bool ReadSome(std::span<uint8_t> buffer, size_t* bytes_read) {
    *bytes_read = 0;
    if (!source_.Read(buffer, bytes_read)) return false;
    SHA256_Update(&hash_, buffer.data(), *bytes_read);
    return true;
  }

  // False on a failed or short read.
  bool ReadExactly(std::span<uint8_t> buffer) {
    while (!buffer.empty()) {
      size_t got = 0;
      if (!ReadSome(buffer, &got) || got == 0) return false;
      buffer = buffer.subspan(got);
    }
    return true;
  }

  bool ReadUint32(uint32_t* value) {
    uint8_t bytes[4];
    if (!ReadExactly(bytes)) return false;
    *value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
             (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
  }

  CrxKeyHash FinishHash() {
    CrxKeyHash hash;
    SHA256_Final(hash.data(), &hash_);
    return hash;
  }

 private:
  CrxByteSource& source_;
  SHA256_CTX hash_;
};

bool HasZipMarker(std::string_view header) {
  return std::any_of(std::begin(kZipMarkers), std::end(kZipMarkers),
                     [header](std::string_view marker) {
                       return header.find(marker) != std::string_view::npos;
                     });
}

}  // namespace

CrxCheckResult VerifyCrx3Source(
    CrxByteSource& source, CrxProofRequirement requirement,
    const CrxPublisherKeyHashes& publisher_keys,
    const std::vector<CrxKeyHash>& required_key_hashes,
    std::span<const uint8_t> expected_hash, const CrxCheckOutputs& outputs) {
  HashingReader reader(source);

  uint8_t magic[4];
  if (!reader.ReadExactly(magic)) return CrxCheckResult::kErrorHeaderInvalid;
  const std::string_view magic_text(reinterpret_cast<const char*>(magic),
                                    sizeof(magic));
  const bool is_delta = magic_text == "CrOD";
  if (magic_text != "Cr24" && !is_delta) {
    return CrxCheckResult::kErrorHeaderInvalid;
  }

  uint32_t version = 0;
  if (!reader.ReadUint32(&version) || version != kFormatVersion) {
    return CrxCheckResult::kErrorHeaderInvalid;
  }
  uint32_t header_size = 0;
  if (!reader.ReadUint32(&header_size) || header_size > kMaxHeaderSize) {
    return CrxCheckResult::kErrorHeaderInvalid;
  }
  // The declared size is outside input: nothing is allocated for it unless the
  // file holds it.
  const uint64_t total_size = source.Size();
  if (total_size < kPreambleSize || header_size > total_size - kPreambleSize) {
    return CrxCheckResult::kErrorHeaderInvalid;
  }
  std::string header_bytes(header_size, '\0');
  if (!reader.ReadExactly(
          {reinterpret_cast<uint8_t*>(header_bytes.data()), header_size})) {
    return CrxCheckResult::kErrorHeaderInvalid;
  }
  if (HasZipMarker(header_bytes)) return CrxCheckResult::kErrorHeaderInvalid;

  crx_file::CrxFileHeader header;
  if (!header.ParseFromString(header_bytes)) {
    return CrxCheckResult::kErrorHeaderInvalid;
  }
  // Only the parsed messages are needed from here on.
  header_bytes = std::string();
  if (outputs.verified_contents && header.has_verified_contents()) {
    *outputs.verified_contents = header.verified_contents();
  }
  const std::string& signed_header_data = header.signed_header_data();
  crx_file::SignedData signed_data;
  // Only the first 16 bytes make the id; fewer cannot name any key.
  if (!signed_data.ParseFromString(signed_header_data) ||
      signed_data.crx_id().size() < kCrxIdSize) {
    return CrxCheckResult::kErrorHeaderInvalid;
  }
  const std::string package_id =
      ComputeComponentIdFromHash(AsBytes(signed_data.crx_id()));

  std::set<CrxKeyHash> missing_key_hashes(required_key_hashes.begin(),
                                          required_key_hashes.end());
  const std::string* package_key = nullptr;
  bool has_publisher_proof = false;
  const uint32_t signed_size = static_cast<uint32_t>(signed_header_data.size());
  const uint8_t signed_size_bytes[4] = {
      static_cast<uint8_t>(signed_size), static_cast<uint8_t>(signed_size >> 8),
      static_cast<uint8_t>(signed_size >> 16),
      static_cast<uint8_t>(signed_size >> 24)};

  std::vector<std::unique_ptr<CrxSignatureCheck>> checks;
  const struct {
    const google::protobuf::RepeatedPtrField<crx_file::AsymmetricKeyProof>&
        proofs;
    CrxSignatureAlgorithm algorithm;
  } sections[] = {
      {header.rsa_proofs(), CrxSignatureAlgorithm::kRsaPkcs1Sha256},
      {header.ecdsa_proofs(), CrxSignatureAlgorithm::kEcdsaSha256},
  };
  for (const auto& section : sections) {
    for (const crx_file::AsymmetricKeyProof& proof : section.proofs) {
      const CrxKeyHash key_hash = Sha256(proof.public_key());
      if (ComputeComponentIdFromHash(key_hash) == package_id) {
        package_key = &proof.public_key();
      }
      missing_key_hashes.erase(key_hash);
      if (key_hash == publisher_keys.primary ||
          key_hash == publisher_keys.second ||
          (requirement == CrxProofRequirement::kPublisherProofOrTestKey &&
           key_hash == publisher_keys.test)) {
        has_publisher_proof = true;
      }
      std::unique_ptr<CrxSignatureCheck> check = CrxSignatureCheck::Create(
          section.algorithm, AsBytes(proof.public_key()),
          AsBytes(proof.signature()));
      if (!check) return CrxCheckResult::kErrorSignatureInitializationFailed;
      check->Update(AsBytes(
          std::string_view(kSignaturePrefix, sizeof(kSignaturePrefix))));
      check->Update(signed_size_bytes);
      check->Update(AsBytes(signed_header_data));
      checks.push_back(std::move(check));
    }
  }
  if (!package_key || !missing_key_hashes.empty() ||
      (requirement != CrxProofRequirement::kSignaturesOnly &&
       !has_publisher_proof)) {
    return CrxCheckResult::kErrorRequiredProofMissing;
  }

  uint8_t block[kBlockSize];
  size_t got = 0;
  bool read_ok = true;
  while ((read_ok = reader.ReadSome(block, &got)) && got != 0) {
    for (auto& check : checks) check->Update({block, got});
  }
  bool signatures_ok = read_ok;
  for (auto& check : checks) signatures_ok = check->Finish() && signatures_ok;
  if (!signatures_ok) return CrxCheckResult::kErrorSignatureVerificationFailed;

  // The outputs describe a package that passed every check, so the expected
  // hash is settled before anything is handed back.
  const CrxKeyHash file_hash = reader.FinishHash();
  if (!expected_hash.empty()) {
    if (expected_hash.size() != file_hash.size()) {
      return CrxCheckResult::kErrorExpectedHashInvalid;
    }
    if (!std::equal(file_hash.begin(), file_hash.end(),
                    expected_hash.begin())) {
      return CrxCheckResult::kErrorFileHashFailed;
    }
  }
  if (outputs.public_key) *outputs.public_key = Base64(*package_key);
  if (outputs.crx_id) *outputs.crx_id = package_id;
  return is_delta ? CrxCheckResult::kOkDelta : CrxCheckResult::kOkFull;
}

}  // namespace installer
