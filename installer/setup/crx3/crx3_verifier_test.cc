#include "installer/setup/crx3/crx3_verifier.h"

#include <gtest/gtest.h>
#include <openssl/base64.h>
#include <openssl/digest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "installer/setup/crx3/crx3_file.pb.h"
#include "installer/setup/crx3/testing/crx3_test_writer.h"
#include "installer/util/product_paths/component_id.h"

namespace installer {
namespace {

constexpr char kUntouched[] = "untouched";

const test_support::CrxTestKey& Key(std::string_view name) {
  return test_support::CrxTestKey::Get(name);
}

CrxPublisherKeyHashes PublisherKeys() {
  return {.primary = Key("rsa_publisher").hash(),
          .second = Key("ec_publisher").hash(),
          .test = Key("ec_test_publisher").hash()};
}

std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string DecodeBase64(const std::string& text) {
  size_t size = 0;
  if (!EVP_DecodedLength(&size, text.size())) return "(bad base64)";
  std::string bytes(size, '\0');
  if (!EVP_DecodeBase64(
          reinterpret_cast<uint8_t*>(bytes.data()), &size, bytes.size(),
          reinterpret_cast<const uint8_t*>(text.data()), text.size())) {
    return "(bad base64)";
  }
  bytes.resize(size);
  return bytes;
}

void SetUint32At(size_t offset, uint32_t value, std::string* bytes) {
  for (int i = 0; i < 4; ++i)
    (*bytes)[offset + i] = static_cast<char>(value >> (8 * i));
}

// A package whose header is `header` as it stands.
std::string RawPackage(std::string_view header) {
  std::string bytes("Cr24\x03\0\0\0", 8);
  bytes.append(4, '\0');
  SetUint32At(8, static_cast<uint32_t>(header.size()), &bytes);
  bytes.append(header);
  bytes.append("PK\x03\x04", 4);
  return bytes;
}

enum class ExpectedHash { kNone, kCorrect, kWrong, kShort };

struct ProofSpec {
  test_support::CrxTestProofSection section;
  const char* key;
  bool corrupt_signature = false;
  const char* written_key =
      nullptr;  // Raw bytes written as the public key instead.
};

struct Case {
  const char* name;
  std::vector<ProofSpec> proofs;
  CrxProofRequirement requirement = CrxProofRequirement::kSignaturesOnly;
  CrxCheckResult result = CrxCheckResult::kOkFull;
  const char* returned_key =
      nullptr;  // Expected package key on a valid result.
  const char* magic = "Cr24";
  const char* id_key =
      nullptr;  // The id written into the signed data; default: first proof.
  const char* raw_id = nullptr;     // Or these raw id bytes.
  const char* id_suffix = nullptr;  // Appended to the first proof's key id.
  std::optional<std::string> verified_contents;
  bool verified_contents_out = false;  // Expect them handed back.
  bool tamper_signed_data = false;
  std::vector<const char*> required_keys;
  ExpectedHash expected_hash = ExpectedHash::kNone;
  std::function<void(std::string*)> mutate;  // Applied to the finished bytes.
};

void PrintTo(const Case& test, std::ostream* out) { *out << test.name; }

void FlipLastByte(std::string* bytes) { bytes->back() ^= 0x01; }

constexpr auto kRsa = test_support::CrxTestProofSection::kRsa;
constexpr auto kEcdsa = test_support::CrxTestProofSection::kEcdsa;
constexpr auto kReq0 = CrxProofRequirement::kSignaturesOnly;
constexpr auto kReq1 = CrxProofRequirement::kPublisherProofOrTestKey;
constexpr auto kReq2 = CrxProofRequirement::kPublisherProof;

const Case kCases[] = {
    // Signatures and package kinds.
    {.name = "FullRsaOwnKey",
     .proofs = {{kRsa, "rsa_package"}},
     .returned_key = "rsa_package"},
    {.name = "FullEcdsaOwnKey",
     .proofs = {{kEcdsa, "ec_package"}},
     .returned_key = "ec_package"},
    {.name = "DeltaPackage",
     .proofs = {{kRsa, "rsa_package"}},
     .result = CrxCheckResult::kOkDelta,
     .returned_key = "rsa_package",
     .magic = "CrOD"},
    {.name = "TwoMatchingProofs",
     .proofs = {{kRsa, "rsa_package"}, {kRsa, "rsa_package"}},
     .returned_key = "rsa_package"},
    {.name = "IdMatchesNoProofBeforeArchiveIsRead",
     .proofs = {{kRsa, "rsa_package"}},
     .result = CrxCheckResult::kErrorRequiredProofMissing,
     .id_key = "ec_package",
     .mutate = FlipLastByte},
    // Proof requirements.
    {.name = "OwnKeyOnlyRequirement0",
     .proofs = {{kRsa, "rsa_package"}},
     .requirement = kReq0,
     .returned_key = "rsa_package"},
    {.name = "OwnKeyOnlyRequirement1",
     .proofs = {{kRsa, "rsa_package"}},
     .requirement = kReq1,
     .result = CrxCheckResult::kErrorRequiredProofMissing},
    {.name = "OwnKeyOnlyRequirement2",
     .proofs = {{kRsa, "rsa_package"}},
     .requirement = kReq2,
     .result = CrxCheckResult::kErrorRequiredProofMissing},
    {.name = "PrimaryPublisherRequirement2",
     .proofs = {{kRsa, "rsa_package"}, {kRsa, "rsa_publisher"}},
     .requirement = kReq2,
     .returned_key = "rsa_package"},
    {.name = "PrimaryPublisherRequirement1",
     .proofs = {{kRsa, "rsa_package"}, {kRsa, "rsa_publisher"}},
     .requirement = kReq1,
     .returned_key = "rsa_package"},
    {.name = "SecondPublisherRequirement2",
     .proofs = {{kEcdsa, "ec_package"}, {kEcdsa, "ec_publisher"}},
     .requirement = kReq2,
     .returned_key = "ec_package"},
    {.name = "TestPublisherRequirement1",
     .proofs = {{kRsa, "rsa_package"}, {kEcdsa, "ec_test_publisher"}},
     .requirement = kReq1,
     .returned_key = "rsa_package"},
    {.name = "TestPublisherRequirement2",
     .proofs = {{kRsa, "rsa_package"}, {kEcdsa, "ec_test_publisher"}},
     .requirement = kReq2,
     .result = CrxCheckResult::kErrorRequiredProofMissing},
    {.name = "RequiredKeySeen",
     .proofs = {{kRsa, "rsa_package"}, {kEcdsa, "ec_package"}},
     .returned_key = "rsa_package",
     .required_keys = {"ec_package", "rsa_package"}},
    {.name = "RequiredKeyNotSeen",
     .proofs = {{kRsa, "rsa_package"}},
     .result = CrxCheckResult::kErrorRequiredProofMissing,
     .required_keys = {"rsa_publisher"}},
    // ZIP records inside the header.
    {.name = "EndOfCentralDirectoryInHeader",
     .proofs = {{kRsa, "rsa_package"}},
     .result = CrxCheckResult::kErrorHeaderInvalid,
     .verified_contents = std::string("..PK\x05\x06..", 8)},
    {.name = "Zip64LocatorInHeader",
     .proofs = {{kRsa, "rsa_package"}},
     .result = CrxCheckResult::kErrorHeaderInvalid,
     .verified_contents = std::string("PK\x06\x07", 4)},
    {.name = "Zip64EndOfCentralDirectoryInHeader",
     .proofs = {{kRsa, "rsa_package"}},
     .result = CrxCheckResult::kErrorHeaderInvalid,
     .verified_contents = std::string("..PK\x06\x06", 6)},
    {.name = "LocalFileRecordInHeaderIsFine",
     .proofs = {{kRsa, "rsa_package"}},
     .returned_key = "rsa_package",
     .verified_contents = std::string("PK\x03\x04", 4),
     .verified_contents_out = true},
    // Expected file hash.
    {.name = "ExpectedHashMatches",
     .proofs = {{kRsa, "rsa_package"}},
     .returned_key = "rsa_package",
     .expected_hash = ExpectedHash::kCorrect},
    {.name = "ExpectedHashMatchesWithProofsOfBothKinds",
     .proofs = {{kRsa, "rsa_package"}, {kEcdsa, "ec_test_publisher"}},
     .requirement = kReq1,
     .returned_key = "rsa_package",
     .expected_hash = ExpectedHash::kCorrect},
    {.name = "ExpectedHashDiffers",
     .proofs = {{kRsa, "rsa_package"}},
     .result = CrxCheckResult::kErrorFileHashFailed,
     .expected_hash = ExpectedHash::kWrong},
    {.name = "ExpectedHashOf31Bytes",
     .proofs = {{kRsa, "rsa_package"}},
     .result = CrxCheckResult::kErrorExpectedHashInvalid,
     .expected_hash = ExpectedHash::kShort},
    {.name = "ExpectedHashOf31BytesAfterBadSignature",
     .proofs = {{kRsa, "rsa_package"}},
     .result = CrxCheckResult::kErrorSignatureVerificationFailed,
     .expected_hash = ExpectedHash::kShort,
     .mutate = FlipLastByte},
    // Tampering and unusable proofs.
    {.name = "TamperedArchiveByte",
     .proofs = {{kRsa, "rsa_package"}, {kEcdsa, "ec_publisher"}},
     .result = CrxCheckResult::kErrorSignatureVerificationFailed,
     .mutate = FlipLastByte},
    {.name = "TamperedSignedData",
     .proofs = {{kEcdsa, "ec_package"}},
     .result = CrxCheckResult::kErrorSignatureVerificationFailed,
     .tamper_signed_data = true},
    {.name = "BadSignatureOfAnotherKey",
     .proofs = {{kRsa, "rsa_package"},
                {kRsa, "rsa_publisher", /*corrupt_signature=*/true}},
     .result = CrxCheckResult::kErrorSignatureVerificationFailed},
    {.name = "BadEcdsaSignatureBesideGoodRsa",
     .proofs = {{kRsa, "rsa_package"},
                {kEcdsa, "ec_publisher", /*corrupt_signature=*/true}},
     .result = CrxCheckResult::kErrorSignatureVerificationFailed},
    {.name = "EcKeyInRsaProof",
     .proofs = {{kRsa, "ec_package"}},
     .result = CrxCheckResult::kErrorSignatureInitializationFailed},
    {.name = "RsaKeyInEcdsaProof",
     .proofs = {{kEcdsa, "rsa_package"}},
     .result = CrxCheckResult::kErrorSignatureInitializationFailed},
    {.name = "UnparsableKey",
     .proofs = {{kRsa, "rsa_package"},
                {kRsa, "rsa_publisher", false, "not a key"}},
     .result = CrxCheckResult::kErrorSignatureInitializationFailed},
    {.name = "UnusableKeyBeforeMissingPackageKey",
     .proofs = {{kRsa, "ec_package"}},
     .result = CrxCheckResult::kErrorSignatureInitializationFailed,
     .id_key = "rsa_package"},
    // Broken preamble and header.
    {.name = "UnknownMagic",
     .proofs = {{kRsa, "rsa_package"}},
     .result = CrxCheckResult::kErrorHeaderInvalid,
     .magic = "Cr25"},
    {.name = "FormatVersion2",
     .proofs = {{kRsa, "rsa_package"}},
     .result = CrxCheckResult::kErrorHeaderInvalid,
     .mutate = [](std::string* bytes) { SetUint32At(4, 2, bytes); }},
    {.name = "HeaderSizeAboveLimit",
     .proofs = {{kRsa, "rsa_package"}},
     .result = CrxCheckResult::kErrorHeaderInvalid,
     .mutate = [](std::string* bytes) { SetUint32At(8, 0x7FFFFFFF, bytes); }},
    {.name = "HeaderSizeBeyondFile",
     .proofs = {{kRsa, "rsa_package"}},
     .result = CrxCheckResult::kErrorHeaderInvalid,
     .mutate = [](std::string* bytes) { SetUint32At(8, 0x7FFFFFFE, bytes); }},
    {.name = "HeaderCutShort",
     .proofs = {{kRsa, "rsa_package"}},
     .result = CrxCheckResult::kErrorHeaderInvalid,
     .mutate = [](std::string* bytes) { bytes->resize(40); }},
    {.name = "PreambleCutShort",
     .proofs = {{kRsa, "rsa_package"}},
     .result = CrxCheckResult::kErrorHeaderInvalid,
     .mutate = [](std::string* bytes) { bytes->resize(10); }},
    {.name = "EmptyFile",
     .result = CrxCheckResult::kErrorHeaderInvalid,
     .mutate = [](std::string* bytes) { bytes->clear(); }},
    {.name = "UnparsableHeader",
     .result = CrxCheckResult::kErrorHeaderInvalid,
     .mutate =
         [](std::string* bytes) { *bytes = RawPackage("\xFF\xFF\xFF\xFF"); }},
    {.name = "EmptyHeader",
     .result = CrxCheckResult::kErrorHeaderInvalid,
     .mutate = [](std::string* bytes) { *bytes = RawPackage(""); }},
    {.name = "IdShorterThan16Bytes",
     .proofs = {{kRsa, "rsa_package"}},
     .result = CrxCheckResult::kErrorHeaderInvalid,
     .raw_id = "fifteen bytes..",
     .verified_contents = "contents",
     .verified_contents_out = true},
    {.name = "IdLongerThan16BytesIsItsFirst16",
     .proofs = {{kEcdsa, "ec_package"}},
     .returned_key = "ec_package",
     .id_suffix = "tail"},
};

class VerifyCrx3SourceTest : public ::testing::TestWithParam<Case> {};

TEST_P(VerifyCrx3SourceTest, GivesResultAndOutputs) {
  const Case& test = GetParam();
  test_support::CrxTestPackage package;
  package.magic = test.magic;
  for (const ProofSpec& spec : test.proofs) {
    test_support::CrxTestProof& proof = package.proofs.emplace_back(
        test_support::CrxTestProof{spec.section, &Key(spec.key)});
    proof.corrupt_signature = spec.corrupt_signature;
    if (spec.written_key) proof.public_key_override = spec.written_key;
  }
  if (test.id_key) package.crx_id = Key(test.id_key).crx_id_bytes();
  if (test.raw_id) package.crx_id = test.raw_id;
  if (test.id_suffix) {
    package.crx_id =
        Key(test.proofs.front().key).crx_id_bytes() + test.id_suffix;
  }
  package.verified_contents = test.verified_contents;
  package.tamper_signed_data = test.tamper_signed_data;
  std::string bytes = test_support::BuildCrxPackage(package);
  if (test.mutate) test.mutate(&bytes);

  std::vector<uint8_t> expected_hash;
  if (test.expected_hash != ExpectedHash::kNone) {
    expected_hash.resize(SHA256_DIGEST_LENGTH);
    SHA256(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
           expected_hash.data());
    if (test.expected_hash == ExpectedHash::kWrong) expected_hash[7] ^= 0x80;
    if (test.expected_hash == ExpectedHash::kShort) expected_hash.pop_back();
  }
  std::vector<CrxKeyHash> required;
  for (const char* name : test.required_keys)
    required.push_back(Key(name).hash());

  std::string public_key = kUntouched, crx_id = kUntouched,
              verified_contents = kUntouched;
  MemoryCrxByteSource source(AsBytes(bytes));
  EXPECT_EQ(VerifyCrx3Source(source, test.requirement, PublisherKeys(),
                             required, expected_hash,
                             {&public_key, &crx_id, &verified_contents}),
            test.result);

  if (test.returned_key) {
    const std::string& key = Key(test.returned_key).public_key();
    EXPECT_EQ(DecodeBase64(public_key), key);
    EXPECT_EQ(crx_id, ComputeComponentIdFromPublicKey(AsBytes(key)));
  } else {
    EXPECT_EQ(public_key, kUntouched);
    EXPECT_EQ(crx_id, kUntouched);
  }
  EXPECT_EQ(verified_contents, test.verified_contents_out
                                   ? *test.verified_contents
                                   : std::string(kUntouched));
}

INSTANTIATE_TEST_SUITE_P(Cases, VerifyCrx3SourceTest,
                         ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

// Serves bytes from memory, counting what is read and optionally failing at one
// offset.
class ScriptedSource : public CrxByteSource {
 public:
  ScriptedSource(std::string bytes, size_t fail_at)
      : bytes_(std::move(bytes)), fail_at_(fail_at) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool Read(std::span<uint8_t> buffer, size_t* bytes_read) override {
    *bytes_read = 0;
    if (offset_ >= fail_at_) return false;
    const size_t count =
        std::min({buffer.size(), bytes_.size() - offset_, fail_at_ - offset_});
    std::copy_n(bytes_.data() + offset_, count, buffer.data());
    offset_ += count;
    *bytes_read = count;
    return true;
  }
  size_t offset() const { return offset_; }

 private:
  std::string bytes_;
  size_t fail_at_;
  size_t offset_ = 0;
};

std::string SignedPackageWithArchive(size_t archive_size) {
  test_support::CrxTestPackage package;
  package.proofs.push_back({kRsa, &Key("rsa_package")});
  package.archive.assign(archive_size, 'z');
  return test_support::BuildCrxPackage(package);
}

TEST(VerifyCrx3SourceLimitsTest,
     DeclaredHeaderSizeIsCheckedBeforeTheHeaderIsRead) {
  std::string bytes = SignedPackageWithArchive(100);
  SetUint32At(8, static_cast<uint32_t>(bytes.size()),
              &bytes);  // 12 bytes more than there are.
  ScriptedSource source(bytes, SIZE_MAX);
  std::string key = kUntouched, id = kUntouched;
  EXPECT_EQ(
      VerifyCrx3Source(source, kReq0, PublisherKeys(), {}, {}, {&key, &id}),
      CrxCheckResult::kErrorHeaderInvalid);
  EXPECT_EQ(source.offset(), 12u);
}

TEST(VerifyCrx3SourceLimitsTest, FailedArchiveReadIsAVerificationFailure) {
  const std::string bytes = SignedPackageWithArchive(3 * 4096 + 5);
  ScriptedSource source(bytes, bytes.size() - 4096);
  std::string key = kUntouched, id = kUntouched;
  EXPECT_EQ(
      VerifyCrx3Source(source, kReq0, PublisherKeys(), {}, {}, {&key, &id}),
      CrxCheckResult::kErrorSignatureVerificationFailed);
  EXPECT_EQ(key, kUntouched);
}

TEST(VerifyCrx3SourceLimitsTest, ArchiveSpanningManyBlocksVerifies) {
  // Several of the verifier's 64 KiB reads and a partial one.
  const std::string bytes = SignedPackageWithArchive(5 * 64 * 1024 + 1);
  MemoryCrxByteSource source(AsBytes(bytes));
  std::string key, id;
  EXPECT_EQ(
      VerifyCrx3Source(source, kReq0, PublisherKeys(), {}, {}, {&key, &id}),
      CrxCheckResult::kOkFull);
  EXPECT_EQ(id, ComputeComponentIdFromPublicKey(
                    AsBytes(Key("rsa_package").public_key())));
}

// Pins what a signature covers to literal bytes, so that the writer and the
// verifier cannot drift together: the 15 characters and one NUL, the signed
// data's size (little-endian), the signed data and the archive.
TEST(CrxSignedBytesTest, SignatureCoversPrefixSizeSignedDataAndArchive) {
  test_support::CrxTestPackage package;
  package.proofs.push_back({kEcdsa, &Key("ec_package")});
  package.archive = "archive bytes";
  const std::string bytes = test_support::BuildCrxPackage(package);
  const uint32_t header_size =
      static_cast<uint8_t>(bytes[8]) | static_cast<uint8_t>(bytes[9]) << 8;
  ASSERT_EQ(bytes.size(), 12 + header_size + package.archive.size());
  crx_file::CrxFileHeader header;
  ASSERT_TRUE(header.ParseFromString(bytes.substr(12, header_size)));
  ASSERT_EQ(header.ecdsa_proofs_size(), 1);
  const std::string& signed_data = header.signed_header_data();
  ASSERT_LT(signed_data.size(), 256u);

  std::string covered("CRX3 SignedData\0", 16);
  covered.push_back(static_cast<char>(signed_data.size()));
  covered.append(3, '\0');
  covered += signed_data + package.archive;
  const std::string& signature = header.ecdsa_proofs(0).signature();
  bssl::ScopedEVP_MD_CTX context;
  ASSERT_TRUE(EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(),
                                   nullptr, Key("ec_package").private_key()));
  EXPECT_EQ(EVP_DigestVerify(context.get(),
                             reinterpret_cast<const uint8_t*>(signature.data()),
                             signature.size(),
                             reinterpret_cast<const uint8_t*>(covered.data()),
                             covered.size()),
            1);
}

}  // namespace
}  // namespace installer
