#include "installer/setup/crx3/crx3_verify_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "installer/setup/crx3/testing/crx3_test_writer.h"
#include "installer/util/product_paths/component_id.h"
#include "kit/testing/scratch_dir.h"

namespace installer {
namespace {

constexpr auto kFileReq1 = CrxProofRequirement::kPublisherProofOrTestKey;
constexpr auto kFileReq2 = CrxProofRequirement::kPublisherProof;

TEST(CrxPublisherKeyHashesTest, ProductionKeysAreNotTheTestKey) {
  const CrxPublisherKeyHashes& hashes = GetCrxPublisherKeyHashes();
  EXPECT_NE(hashes.primary, hashes.test);
  EXPECT_NE(hashes.second, hashes.test);
}

class VerifyCrx3Test : public ::testing::Test {
 protected:
  // A new file in the test's scratch directory.
  std::wstring WriteFile(const std::string& bytes) {
    const kit::PathName path =
        scratch_.Append(L"package" + std::to_wstring(files_++) + L".crx");
    std::ofstream file(std::filesystem::path(path.value()),
                       std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(file.good());
    return path.value();
  }

  // Signed by its own key and by this build's test publisher key.
  static std::string TestPublisherPackage() {
    test_support::CrxTestPackage package;
    package.proofs = {{test_support::CrxTestProofSection::kRsa,
                       &test_support::CrxTestKey::Get("rsa_package")},
                      {test_support::CrxTestProofSection::kEcdsa,
                       &test_support::CrxTestKey::Get("ec_test_publisher")}};
    package.verified_contents = "verified";
    package.archive.assign(3 * 4096 + 17, 'a');
    return test_support::BuildCrxPackage(package);
  }

  void SetUp() override {
    if (GetCrxPublisherKeyHashes().test !=
        test_support::CrxTestKey::Get("ec_test_publisher").hash()) {
      GTEST_SKIP()
          << "this build was configured with another test publisher key";
    }
  }

  kit::test_support::ScratchDir scratch_;
  int files_ = 0;
};

TEST_F(VerifyCrx3Test, MissingFileCannotBeRead) {
  std::string key, id;
  EXPECT_EQ(VerifyCrx3(scratch_.Append(L"no_such_package.crx").value(),
                       kFileReq1, {}, {}, &key, &id),
            CrxCheckResult::kErrorFileNotReadable);
}

TEST_F(VerifyCrx3Test, DirectoryCannotBeRead) {
  std::string key, id;
  EXPECT_EQ(VerifyCrx3(scratch_.path().value(), kFileReq1, {}, {}, &key, &id),
            CrxCheckResult::kErrorFileNotReadable);
}

TEST_F(VerifyCrx3Test, BuildTestPublisherKeyMeetsOnlyTheTestRequirement) {
  const std::wstring path = WriteFile(TestPublisherPackage());
  std::string key, id, contents;
  EXPECT_EQ(VerifyCrx3(path, kFileReq1, {}, {}, &key, &id, &contents),
            CrxCheckResult::kOkFull);
  const std::string& own_key =
      test_support::CrxTestKey::Get("rsa_package").public_key();
  EXPECT_EQ(id, ComputeComponentIdFromPublicKey(
                    {reinterpret_cast<const uint8_t*>(own_key.data()),
                     own_key.size()}));
  EXPECT_FALSE(key.empty());
  EXPECT_EQ(contents, "verified");

  std::string key2 = "untouched", id2 = "untouched";
  EXPECT_EQ(VerifyCrx3(path, kFileReq2, {}, {}, &key2, &id2),
            CrxCheckResult::kErrorRequiredProofMissing);
  EXPECT_EQ(key2, "untouched");
  EXPECT_EQ(id2, "untouched");
}

TEST_F(VerifyCrx3Test, OutputsStayUntouchedWhenTheFileHashDiffers) {
  const std::wstring path = WriteFile(TestPublisherPackage());
  const std::vector<uint8_t> wrong_hash(32, 0x5A);
  std::string key = "untouched", id = "untouched";
  EXPECT_EQ(VerifyCrx3(path, kFileReq1, {}, wrong_hash, &key, &id),
            CrxCheckResult::kErrorFileHashFailed);
  EXPECT_EQ(key, "untouched");
  EXPECT_EQ(id, "untouched");
}

TEST_F(VerifyCrx3Test, HugeDeclaredHeaderInASmallFileIsInvalid) {
  std::string bytes = TestPublisherPackage();
  bytes[8] = '\xFE';
  bytes[9] = bytes[10] = '\xFF';
  bytes[11] = '\x7F';
  std::string key, id;
  EXPECT_EQ(VerifyCrx3(WriteFile(bytes), kFileReq1, {}, {}, &key, &id),
            CrxCheckResult::kErrorHeaderInvalid);
}

TEST_F(VerifyCrx3Test, ArchiveByteChangedInAMiddleBlockFails) {
  std::string bytes = TestPublisherPackage();
  bytes[bytes.size() - 2 * 4096] ^= 0x20;
  std::string key, id;
  EXPECT_EQ(VerifyCrx3(WriteFile(bytes), kFileReq1, {}, {}, &key, &id),
            CrxCheckResult::kErrorSignatureVerificationFailed);
}

}  // namespace
}  // namespace installer
