#ifndef VARNICK_TESTING_BSDIFF_WRITER_H_
#define VARNICK_TESTING_BSDIFF_WRITER_H_

// Builds bsdiff-style patches for tests, from control triples or from a diff of
// two files.

#include <cstdint>
#include <vector>

#include "varnick/testing/greedy_differ.h"

namespace varnick::test_support {

// One control triple: `add` diff bytes, `copy` extra bytes, then `seek` of the
// old cursor.
struct BsdiffTriple {
  uint32_t add = 0;
  uint32_t copy = 0;
  int32_t seek = 0;
};

// The parts of an "MBDIFF10" patch; header fields are derived unless a test
// overrides them.
struct BsdiffPatchSpec {
  std::vector<BsdiffTriple> triples;
  std::vector<uint8_t> diff;
  std::vector<uint8_t> extra;
  uint32_t old_size = 0;
  uint32_t old_checksum = 0;  // The complement of the old file's CRC-32.
  uint32_t new_size = 0;

  std::vector<uint8_t> Build() const;
};

// A patch rebuilding `new_file` from `old_file` through `diff`'s blocks.
BsdiffPatchSpec MakeBsdiffPatch(const std::vector<uint8_t>& old_file,
                                const std::vector<uint8_t>& new_file,
                                const Diff& diff);

}  // namespace varnick::test_support

#endif  // VARNICK_TESTING_BSDIFF_WRITER_H_
