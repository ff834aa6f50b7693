#include "installer/setup/crx3/crx3_verifier.h"

#include <openssl/sha.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "installer/setup/crx3/crx3_file.pb.h"
#include "installer/setup/crx3/crx3_signature_check.h"
#include "installer/util/product_paths/component_id.h"
#include "kit/byte_cursor.h"
#include "kit/encoding/base64.h"

namespace installer {

namespace {

constexpr uint32_t kFormatVersion = 3;
constexpr uint32_t kMaxHeaderSize = 0x7FFFFFFE;
constexpr size_t kPreambleSize = 12;  // Magic, version, header size.
constexpr std::string_view kFullMagic = "Cr24";
constexpr std::string_view kDeltaMagic = "CrOD";
constexpr size_t kCrxIdSize = 16;
// Large enough that the per-read cost of the system (and of Wine) is lost next
// to the hashing, small enough to stay in the cache.
constexpr size_t kBlockSize = 64 * 1024;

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

// Reads the package front to back and, when asked, keeps the SHA-256 of every
// byte read, so that the whole file is read only once.
class PackageReader {
 public:
  PackageReader(CrxByteSource& source, bool hash_file) : source_(source) {
    if (hash_file) SHA256_Init(&file_hash_.emplace());
  }

  // Up to `buffer.size()` bytes; `*bytes_read` is 0 at the end. False when a
  // read failed.
  bool ReadSome(std::span<uint8_t> buffer, size_t* bytes_read) {
    *bytes_read = 0;
    if (!source_.Read(buffer, bytes_read)) return false;
    if (file_hash_) SHA256_Update(&*file_hash_, buffer.data(), *bytes_read);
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

  // The hash of everything read; only when the reader was asked to keep it.
  CrxKeyHash FinishFileHash() {
    CrxKeyHash hash;
    SHA256_Final(hash.data(), &*file_hash_);
    return hash;
  }

 private:
  CrxByteSource& source_;
  std::optional<SHA256_CTX> file_hash_;
};

bool HasZipMarker(std::string_view header) {
  return std::any_of(std::begin(kZipMarkers), std::end(kZipMarkers),
                     [header](std::string_view marker) {
                       return header.find(marker) != std::string_view::npos;
                     });
}

// A step's verdict: none while the package passes.
using CrxFailure = std::optional<CrxCheckResult>;

// What the header says about the package.
struct CrxHeader {
  bool is_delta = false;
  crx_file::CrxFileHeader messages;
  // The id the signed data names, written as the id of a key is.
  std::string package_id;
};

// Reads the preamble and the header messages, and hands back the verified
// contents as soon as the header parses.
CrxFailure ReadHeader(PackageReader& reader, uint64_t total_size,
                      const CrxCheckOutputs& outputs, CrxHeader* header) {
  uint8_t preamble_bytes[kPreambleSize];
  if (!reader.ReadExactly(preamble_bytes)) {
    return CrxCheckResult::kErrorHeaderInvalid;
  }
  kit::ByteCursor preamble(preamble_bytes);
  header->is_delta = preamble.ConsumeIfStartsWith(AsBytes(kDeltaMagic));
  const bool known_magic =
      header->is_delta || preamble.ConsumeIfStartsWith(AsBytes(kFullMagic));
  uint32_t version = 0, header_size = 0;
  if (!known_magic || !preamble.ReadValue(&version) ||
      version != kFormatVersion || !preamble.ReadValue(&header_size) ||
      header_size > kMaxHeaderSize) {
    return CrxCheckResult::kErrorHeaderInvalid;
  }
  // The declared size is outside input: nothing is allocated for it unless the
  // file holds it.
  if (total_size < kPreambleSize || header_size > total_size - kPreambleSize) {
    return CrxCheckResult::kErrorHeaderInvalid;
  }
  std::string header_bytes(header_size, '\0');
  if (!reader.ReadExactly(
          {reinterpret_cast<uint8_t*>(header_bytes.data()), header_size})) {
    return CrxCheckResult::kErrorHeaderInvalid;
  }
  if (HasZipMarker(header_bytes)) return CrxCheckResult::kErrorHeaderInvalid;

  if (!header->messages.ParseFromString(header_bytes)) {
    return CrxCheckResult::kErrorHeaderInvalid;
  }
  // Only the parsed messages are needed from here on.
  header_bytes = std::string();
  if (outputs.verified_contents && header->messages.has_verified_contents()) {
    *outputs.verified_contents = header->messages.verified_contents();
  }
  crx_file::SignedData signed_data;
  // Only the first 16 bytes make the id; fewer cannot name any key.
  if (!signed_data.ParseFromString(header->messages.signed_header_data()) ||
      signed_data.crx_id().size() < kCrxIdSize) {
    return CrxCheckResult::kErrorHeaderInvalid;
  }
  header->package_id =
      ComputeComponentIdFromHash(AsBytes(signed_data.crx_id()));
  return std::nullopt;
}

// The header's proofs: a signature check for each (over signatures the header
// holds, so it outlives them), and the package's own key among them.
struct CrxProofs {
  std::vector<std::unique_ptr<CrxSignatureCheck>> checks;
  const std::string* package_key = nullptr;
};

// Readies a check for every proof's key and demands the proofs that must be
// there: the package's own key, each required key and, as `requirement` asks,
// a publisher key.
CrxFailure CollectProofs(const CrxHeader& header,
                         CrxProofRequirement requirement,
                         const CrxPublisherKeyHashes& publisher_keys,
                         const std::vector<CrxKeyHash>& required_key_hashes,
                         CrxProofs* proofs) {
  std::set<CrxKeyHash> missing_key_hashes(required_key_hashes.begin(),
                                          required_key_hashes.end());
  bool has_publisher_proof = false;

  const struct {
    const google::protobuf::RepeatedPtrField<crx_file::AsymmetricKeyProof>&
        proofs;
    CrxSignatureAlgorithm algorithm;
  } sections[] = {
      {header.messages.rsa_proofs(), CrxSignatureAlgorithm::kRsaPkcs1Sha256},
      {header.messages.ecdsa_proofs(), CrxSignatureAlgorithm::kEcdsaSha256},
  };
  for (const auto& section : sections) {
    for (const crx_file::AsymmetricKeyProof& proof : section.proofs) {
      const CrxKeyHash key_hash = Sha256(proof.public_key());
      if (ComputeComponentIdFromHash(key_hash) == header.package_id) {
        proofs->package_key = &proof.public_key();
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
      proofs->checks.push_back(std::move(check));
    }
  }
  if (!proofs->package_key || !missing_key_hashes.empty() ||
      (requirement != CrxProofRequirement::kSignaturesOnly &&
       !has_publisher_proof)) {
    return CrxCheckResult::kErrorRequiredProofMissing;
  }
  return std::nullopt;
}

// Hashes the signed bytes, which end with the rest of the file, the archive,
// and checks every proof against that one digest; each one must hold, and the
// whole archive must have been read.
CrxFailure StreamArchive(
    PackageReader& reader, const std::string& signed_header_data,
    std::span<const std::unique_ptr<CrxSignatureCheck>> checks) {
  SHA256_CTX signed_hash;
  SHA256_Init(&signed_hash);
  SHA256_Update(&signed_hash, kSignaturePrefix, sizeof(kSignaturePrefix));
  const uint32_t signed_size = static_cast<uint32_t>(signed_header_data.size());
  const uint8_t signed_size_bytes[4] = {
      static_cast<uint8_t>(signed_size), static_cast<uint8_t>(signed_size >> 8),
      static_cast<uint8_t>(signed_size >> 16),
      static_cast<uint8_t>(signed_size >> 24)};
  SHA256_Update(&signed_hash, signed_size_bytes, sizeof(signed_size_bytes));
  SHA256_Update(&signed_hash, signed_header_data.data(),
                signed_header_data.size());

  std::vector<uint8_t> block(kBlockSize);
  size_t got = 0;
  bool read_ok = true;
  while ((read_ok = reader.ReadSome(block, &got)) && got != 0) {
    SHA256_Update(&signed_hash, block.data(), got);
  }
  uint8_t digest[kCrxDigestSize];
  SHA256_Final(digest, &signed_hash);
  bool signatures_ok = read_ok;
  for (auto& check : checks)
    signatures_ok = check->Verify(digest) && signatures_ok;
  if (!signatures_ok) return CrxCheckResult::kErrorSignatureVerificationFailed;
  return std::nullopt;
}

// Compares the whole file's hash with the expected one and only then hands back
// the outputs: they describe a package that passed every check.
CrxCheckResult SettleHashAndOutputs(PackageReader& reader,
                                    std::span<const uint8_t> expected_hash,
                                    const CrxHeader& header,
                                    const std::string& package_key,
                                    const CrxCheckOutputs& outputs) {
  if (!expected_hash.empty()) {
    const CrxKeyHash file_hash = reader.FinishFileHash();
    if (expected_hash.size() != file_hash.size()) {
      return CrxCheckResult::kErrorExpectedHashInvalid;
    }
    if (!std::equal(file_hash.begin(), file_hash.end(),
                    expected_hash.begin())) {
      return CrxCheckResult::kErrorFileHashFailed;
    }
  }
  if (outputs.public_key)
    *outputs.public_key = kit::Base64Encode(AsBytes(package_key));
  if (outputs.crx_id) *outputs.crx_id = header.package_id;
  return header.is_delta ? CrxCheckResult::kOkDelta : CrxCheckResult::kOkFull;
}

}  // namespace

CrxCheckResult VerifyCrx3Source(
    CrxByteSource& source, CrxProofRequirement requirement,
    const CrxPublisherKeyHashes& publisher_keys,
    const std::vector<CrxKeyHash>& required_key_hashes,
    std::span<const uint8_t> expected_hash, const CrxCheckOutputs& outputs) {
  PackageReader reader(source, /*hash_file=*/!expected_hash.empty());
  CrxHeader header;
  if (CrxFailure failure =
          ReadHeader(reader, source.Size(), outputs, &header)) {
    return *failure;
  }
  CrxProofs proofs;
  if (CrxFailure failure = CollectProofs(header, requirement, publisher_keys,
                                         required_key_hashes, &proofs)) {
    return *failure;
  }
  if (CrxFailure failure = StreamArchive(
          reader, header.messages.signed_header_data(), proofs.checks)) {
    return *failure;
  }
  return SettleHashAndOutputs(reader, expected_hash, header,
                              *proofs.package_key, outputs);
}

}  // namespace installer
