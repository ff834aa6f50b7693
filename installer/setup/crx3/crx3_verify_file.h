#ifndef INSTALLER_SETUP_CRX3_CRX3_VERIFY_FILE_H_
#define INSTALLER_SETUP_CRX3_CRX3_VERIFY_FILE_H_

// The CRX3 package check of a file, against the publisher key hashes this build
// was configured with.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "installer/setup/crx3/crx3_verifier.h"

namespace installer {

// The publisher key hashes this build accepts (set when the build is
// configured).
const CrxPublisherKeyHashes& GetCrxPublisherKeyHashes();

// Checks the signed component package at `crx_path` against this build's
// publisher keys (see VerifyCrx3Source). `public_key` (Base64) and `crx_id` are
// written only on a valid result; `verified_contents`, when given, as soon as
// the header has been parsed.
CrxCheckResult VerifyCrx3(const std::wstring& crx_path,
                          CrxProofRequirement requirement,
                          const std::vector<CrxKeyHash>& required_key_hashes,
                          std::span<const uint8_t> expected_hash,
                          std::string* public_key, std::string* crx_id,
                          std::string* verified_contents = nullptr);

}  // namespace installer

#endif  // INSTALLER_SETUP_CRX3_CRX3_VERIFY_FILE_H_
