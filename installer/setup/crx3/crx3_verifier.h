#ifndef INSTALLER_SETUP_CRX3_CRX3_VERIFIER_H_
#define INSTALLER_SETUP_CRX3_CRX3_VERIFIER_H_

// The CRX3 package check over any byte source: its result codes, the proofs a
// package must carry and the publisher keys it is checked against.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "installer/setup/crx3/crx3_byte_source.h"

namespace installer {

// The outcome of checking a signed component package; the numbers are part of
// the interface.
enum class CrxCheckResult {
  // A valid full package ("Cr24").
  kOkFull = 0,
  // A valid delta package ("CrOD").
  kOkDelta = 1,
  // The file cannot be opened for reading.
  kErrorFileNotReadable = 2,
  // Magic, version, size, short read, ZIP markers or messages.
  kErrorHeaderInvalid = 3,
  // The expected file hash is not 32 bytes long.
  kErrorExpectedHashInvalid = 4,
  // The file's SHA-256 differs from the expected hash.
  kErrorFileHashFailed = 5,
  // A proof's key is unusable for its algorithm.
  kErrorSignatureInitializationFailed = 6,
  // A signature fails, or reading the archive failed.
  kErrorSignatureVerificationFailed = 7,
  // No package key, a required key unseen, or no publisher.
  kErrorRequiredProofMissing = 8,
};

// Which proofs a package must carry besides valid signatures.
enum class CrxProofRequirement {
  kSignaturesOnly = 0,
  // A publisher proof; the test publisher key counts.
  kPublisherProofOrTestKey = 1,
  // A proof by a production publisher key.
  kPublisherProof = 2,
};

// SHA-256 of a DER SubjectPublicKeyInfo.
using CrxKeyHash = std::array<uint8_t, 32>;

// The publisher keys a package may be signed with, by key hash.
struct CrxPublisherKeyHashes {
  CrxKeyHash primary;
  CrxKeyHash second;
  CrxKeyHash test;  // Accepted only with kPublisherProofOrTestKey.
};

// What a check hands back. `public_key` (Base64 of the package's own key) and
// `crx_id` are written only when the result is kOkFull or kOkDelta;
// `verified_contents` (when not null) as soon as the header is parsed, if the
// header carries it.
struct CrxCheckOutputs {
  std::string* public_key = nullptr;
  std::string* crx_id = nullptr;
  std::string* verified_contents = nullptr;
};

// Checks the package read from `source` against the given publisher keys: its
// header, every signature over the signed header data and the archive, a proof
// by the package's own key, a proof by each of `required_key_hashes` and, as
// `requirement` asks, a publisher proof. When `expected_hash` is not empty the
// whole file's SHA-256 must equal it.
CrxCheckResult VerifyCrx3Source(
    CrxByteSource& source, CrxProofRequirement requirement,
    const CrxPublisherKeyHashes& publisher_keys,
    const std::vector<CrxKeyHash>& required_key_hashes,
    std::span<const uint8_t> expected_hash, const CrxCheckOutputs& outputs);

}  // namespace installer

#endif  // INSTALLER_SETUP_CRX3_CRX3_VERIFIER_H_
