#ifndef VARNICK_TESTING_GREEDY_DIFFER_H_
#define VARNICK_TESTING_GREEDY_DIFFER_H_

// A small greedy differ that turns two test files into copied blocks and
// literal bytes, from which the test patch builders work.

#include <cstdint>
#include <vector>

namespace varnick::test_support {

// A stretch of the new file that is taken from the old file, allowing a few
// changed bytes.
struct DiffBlock {
  uint32_t old_offset = 0;
  uint32_t new_offset = 0;
  uint32_t length = 0;
};

// Blocks in new-file order, not overlapping in the new file; the rest of the
// new file is literal data.
struct Diff {
  std::vector<DiffBlock> blocks;
};

// A small greedy differ for test fixtures: seeds matches with hashed 8-byte
// windows of the old file and extends them forward over isolated changed bytes.
// Far from optimal, but enough to make patches whose copies, corrections and
// literals all take part.
Diff ComputeGreedyDiff(const std::vector<uint8_t>& old_file,
                       const std::vector<uint8_t>& new_file);

}  // namespace varnick::test_support

#endif  // VARNICK_TESTING_GREEDY_DIFFER_H_
