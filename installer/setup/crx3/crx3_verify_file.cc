#include "installer/setup/crx3/crx3_verify_file.h"

#include <memory>

#include "installer/setup/crx3/crx3_byte_source.h"
#include "installer/setup/crx3/crx3_publisher_key_hashes.h"

namespace installer {

const CrxPublisherKeyHashes& GetCrxPublisherKeyHashes() {
  static constexpr CrxPublisherKeyHashes kHashes = {
      .primary = {KESTRAV_CRX_PUBLISHER_KEY_SHA256},
      .second = {KESTRAV_CRX_SECOND_PUBLISHER_KEY_SHA256},
      .test = {KESTRAV_CRX_TEST_PUBLISHER_KEY_SHA256},
  };
  return kHashes;
}

CrxCheckResult VerifyCrx3(const std::wstring& crx_path,
                          CrxProofRequirement requirement,
                          const std::vector<CrxKeyHash>& required_key_hashes,
                          std::span<const uint8_t> expected_hash,
                          std::string* public_key, std::string* crx_id,
                          std::string* verified_contents) {
  std::unique_ptr<CrxByteSource> file = OpenCrxFile(crx_path);
  if (!file) return CrxCheckResult::kErrorFileNotReadable;
  return VerifyCrx3Source(*file, requirement, GetCrxPublisherKeyHashes(),
                          required_key_hashes, expected_hash,
                          {.public_key = public_key,
                           .crx_id = crx_id,
                           .verified_contents = verified_contents});
}

}  // namespace installer
