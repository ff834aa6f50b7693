#include "installer/setup/crx3/testing/crx3_test_writer.h"

#include <openssl/bytestring.h>
#include <openssl/digest.h>
#include <openssl/sha.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

#include "kit/logging.h"

namespace installer::test_support {

namespace {

constexpr char kSignaturePrefix[] =
    "CRX3 SignedData";  // Signed with its NUL: 16 bytes.

std::string ReadKeyFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  CHECK(file) << "cannot read test key " << path;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string Uint32Le(uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

// Protocol buffers wire format: a length-delimited field is a varint tag (field
// number << 3 | 2), a varint length and the bytes.
void AppendVarint(uint64_t value, std::string* out) {
  while (value >= 0x80) {
    out->push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out->push_back(static_cast<char>(value));
}

void AppendBytesField(uint32_t field, std::string_view bytes,
                      std::string* out) {
  AppendVarint((uint64_t{field} << 3) | 2, out);
  AppendVarint(bytes.size(), out);
  out->append(bytes);
}

// Signs every proof's data as it streams by.
class Signer {
 public:
  explicit Signer(EVP_PKEY* key) {
    CHECK(EVP_DigestSignInit(context_.get(), nullptr, EVP_sha256(), nullptr,
                             key));
  }
  void Update(std::string_view data) {
    CHECK(EVP_DigestSignUpdate(context_.get(), data.data(), data.size()));
  }
  std::string Finish() {
    size_t size = 0;
    CHECK(EVP_DigestSignFinal(context_.get(), nullptr, &size));
    std::string signature(size, '\0');
    CHECK(EVP_DigestSignFinal(
        context_.get(), reinterpret_cast<uint8_t*>(signature.data()), &size));
    signature.resize(size);
    return signature;
  }

 private:
  bssl::ScopedEVP_MD_CTX context_;
};

}  // namespace

CrxTestKey::CrxTestKey(bssl::UniquePtr<EVP_PKEY> private_key,
                       std::string public_key)
    : private_key_(std::move(private_key)),
      public_key_(std::move(public_key)) {}

// static
const CrxTestKey& CrxTestKey::Get(std::string_view name) {
  static std::mutex lock;
  static auto* keys =
      new std::map<std::string, std::unique_ptr<CrxTestKey>, std::less<>>();
  std::lock_guard<std::mutex> hold(lock);
  auto it = keys->find(name);
  if (it != keys->end()) return *it->second;

  const std::string base =
      std::string(KESTRAV_CRX3_TEST_KEY_DIR "/") + std::string(name);
  const std::string private_der = ReadKeyFile(base + ".der");
  CBS cbs;
  CBS_init(&cbs, reinterpret_cast<const uint8_t*>(private_der.data()),
           private_der.size());
  bssl::UniquePtr<EVP_PKEY> private_key(EVP_parse_private_key(&cbs));
  CHECK(private_key) << "cannot parse test key " << base;
  auto key = std::unique_ptr<CrxTestKey>(
      new CrxTestKey(std::move(private_key), ReadKeyFile(base + ".spki.der")));
  return *keys->emplace(std::string(name), std::move(key)).first->second;
}

CrxKeyHash CrxTestKey::hash() const {
  CrxKeyHash hash;
  SHA256(reinterpret_cast<const uint8_t*>(public_key_.data()),
         public_key_.size(), hash.data());
  return hash;
}

std::string CrxTestKey::crx_id_bytes() const {
  const CrxKeyHash full = hash();
  return std::string(full.begin(), full.begin() + 16);
}

std::string BuildCrxPackage(const CrxTestPackage& package) {
  std::string bytes;
  WriteCrxPackage(
      package, [&package](const CrxByteSink& sink) { sink(package.archive); },
      [&bytes](std::string_view piece) { bytes.append(piece); });
  return bytes;
}

void WriteCrxPackage(const CrxTestPackage& package,
                     const CrxArchiveProducer& archive,
                     const CrxByteSink& sink) {
  std::string crx_id = package.crx_id;
  if (crx_id.empty() && !package.proofs.empty()) {
    crx_id = package.proofs.front().key->crx_id_bytes();
  }
  std::string signed_data;
  AppendBytesField(1, crx_id, &signed_data);

  std::vector<std::unique_ptr<Signer>> signers;
  for (const CrxTestProof& proof : package.proofs) {
    auto& signer = signers.emplace_back(
        std::make_unique<Signer>(proof.key->private_key()));
    signer->Update(
        std::string_view(kSignaturePrefix, sizeof(kSignaturePrefix)));
    signer->Update(Uint32Le(static_cast<uint32_t>(signed_data.size())));
    signer->Update(signed_data);
  }
  archive([&signers](std::string_view piece) {
    for (auto& signer : signers) signer->Update(piece);
  });

  std::string header;
  for (size_t i = 0; i < package.proofs.size(); ++i) {
    const CrxTestProof& proof = package.proofs[i];
    std::string signature = signers[i]->Finish();
    if (proof.corrupt_signature) signature[signature.size() / 2] ^= 0x01;
    std::string message;
    AppendBytesField(
        1, proof.public_key_override.value_or(proof.key->public_key()),
        &message);
    AppendBytesField(2, signature, &message);
    AppendBytesField(proof.section == CrxTestProofSection::kRsa ? 2 : 3,
                     message, &header);
  }
  if (package.verified_contents)
    AppendBytesField(4, *package.verified_contents, &header);
  // An extra field keeps the signed data parsable and its id intact, so only
  // the signatures can notice the change.
  if (package.tamper_signed_data) AppendBytesField(2, "tampered", &signed_data);
  AppendBytesField(10000, signed_data, &header);

  sink(package.magic);
  sink(Uint32Le(package.version));
  sink(Uint32Le(static_cast<uint32_t>(header.size())));
  sink(header);
  archive(sink);
}

}  // namespace installer::test_support
