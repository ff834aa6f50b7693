#ifndef VARNICK_TESTING_FUZZ_OLD_FILE_H_
#define VARNICK_TESTING_FUZZ_OLD_FILE_H_

#include <cstdint>
#include <vector>

namespace varnick::test_support {

// The old file the apply fuzzers patch, and that their seed patches were made
// for: 4 KiB of text-like, repetitive bytes, so that copies and corrections
// find something to work on.
inline std::vector<uint8_t> FuzzOldFile() {
  std::vector<uint8_t> bytes(4096);
  uint32_t state = 12345;
  for (size_t i = 0; i < bytes.size(); ++i) {
    state = state * 1103515245u + 12345u;
    bytes[i] = static_cast<uint8_t>('a' + (state >> 16) % 8);
  }
  return bytes;
}

}  // namespace varnick::test_support

#endif  // VARNICK_TESTING_FUZZ_OLD_FILE_H_
