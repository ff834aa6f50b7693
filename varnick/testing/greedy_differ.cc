#include "varnick/testing/greedy_differ.h"

#include <algorithm>
#include <cstring>

namespace varnick::test_support {

namespace {

constexpr size_t kSeed = 8;
constexpr size_t kResync =
    4;  // Matching bytes needed after a changed byte to keep going.

uint64_t Load64(const uint8_t* bytes) {
  uint64_t value;
  std::memcpy(&value, bytes, sizeof(value));
  return value;
}

size_t Hash(uint64_t window, int bits) {
  return static_cast<size_t>((window * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

}  // namespace

Diff ComputeGreedyDiff(const std::vector<uint8_t>& old_file,
                       const std::vector<uint8_t>& new_file) {
  Diff diff;
  if (old_file.size() < kSeed || new_file.size() < kSeed) return diff;
  int bits = 10;
  while (bits < 24 && (size_t{1} << bits) < old_file.size()) ++bits;
  const size_t step = std::max<size_t>(1, old_file.size() >> bits);
  std::vector<uint32_t> table(size_t{1} << bits, UINT32_MAX);
  for (size_t i = 0; i + kSeed <= old_file.size(); i += step) {
    table[Hash(Load64(&old_file[i]), bits)] = static_cast<uint32_t>(i);
  }

  size_t j = 0;
  while (j + kSeed <= new_file.size()) {
    const uint32_t candidate = table[Hash(Load64(&new_file[j]), bits)];
    if (candidate == UINT32_MAX ||
        Load64(&old_file[candidate]) != Load64(&new_file[j])) {
      ++j;
      continue;
    }
    size_t length = kSeed;
    const size_t limit =
        std::min(old_file.size() - candidate, new_file.size() - j);
    while (length < limit) {
      if (old_file[candidate + length] == new_file[j + length]) {
        ++length;
        continue;
      }
      // One changed byte inside a copy costs a raw delta; keep going when the
      // bytes after it agree again.
      const size_t resync_end = length + 1 + kResync;
      if (resync_end > limit ||
          std::memcmp(&old_file[candidate + length + 1],
                      &new_file[j + length + 1], kResync) != 0) {
        break;
      }
      length = resync_end;
    }
    diff.blocks.push_back(
        {candidate, static_cast<uint32_t>(j), static_cast<uint32_t>(length)});
    j += length;
  }
  return diff;
}

}  // namespace varnick::test_support
