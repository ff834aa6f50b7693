#ifndef VARNICK_TESTING_PATCH_BUILDER_H_
#define VARNICK_TESTING_PATCH_BUILDER_H_

// Builds Varnick patches for tests, from elements given field by field or from
// a diff of two files.

#include <cstdint>
#include <utility>
#include <vector>

#include "varnick/executable_type.h"
#include "varnick/testing/greedy_differ.h"

namespace varnick::test_support {

using Bytes = std::vector<uint8_t>;

void AppendVarUInt(uint32_t value, Bytes* out);
void AppendVarInt(int32_t value, Bytes* out);

// One element of a patch under construction. The buffers hold encoded bytes;
// the Add helpers encode well-formed values, and tests that need malformed
// streams write the bytes directly.
struct ElementSpec {
  uint32_t old_offset = 0;
  uint32_t old_length = 0;
  uint32_t new_offset = 0;
  uint32_t new_length = 0;
  uint32_t exe_type = static_cast<uint32_t>(ExecutableType::kNoOp);
  uint16_t version = 1;
  Bytes old_deltas;
  Bytes new_gaps;
  Bytes lengths;
  Bytes extra_data;
  Bytes raw_delta_gaps;
  Bytes raw_delta_diffs;
  Bytes reference_deltas;
  std::vector<std::pair<uint8_t, Bytes>>
      pools;  // Pool tag and its encoded gaps.

  // An equivalence in element-relative offsets; new offsets must not move
  // backwards.
  void AddEquivalence(uint32_t old, uint32_t fresh, uint32_t length);
  // A raw delta at an increasing copy offset.
  void AddRawDelta(uint32_t copy_offset, uint8_t diff);
  void AddReferenceDelta(int32_t delta);
  // Strictly increasing new-element offsets.
  void AddExtraTargets(uint8_t pool_tag, const std::vector<uint32_t>& targets);

 private:
  uint32_t old_end_ = 0;
  uint32_t new_end_ = 0;
  uint32_t next_copy_offset_ = 0;
};

// A whole patch: header fields (taken as they are, so they can be wrong on
// purpose), elements and any bytes appended after them.
struct PatchSpec {
  uint32_t magic = 0x6E726156;  // "Varn"
  uint16_t major_version = 2;
  uint16_t minor_version = 0;
  uint32_t old_size = 0;
  uint32_t old_crc = 0;
  uint32_t new_size = 0;
  uint32_t new_crc = 0;
  std::vector<ElementSpec> elements;
  Bytes trailing;

  // Header fields describing `old_file` and `new_file`.
  void SetFiles(const Bytes& old_file, const Bytes& new_file);
  Bytes Build() const;
};

// A NoOp element that rebuilds the whole of `new_file` from `old_file` through
// `diff`: copies, raw deltas for the bytes that differ inside them, and extra
// data for the rest. Bytes that `corrected` marks (one flag per new byte) get
// no raw delta: reference correction writes them.
ElementSpec BuildCopyElement(const Bytes& old_file, const Bytes& new_file,
                             const Diff& diff,
                             const std::vector<bool>* corrected = nullptr);

// A one-element NoOp patch made of `BuildCopyElement`.
Bytes BuildPatchFromDiff(const Bytes& old_file, const Bytes& new_file,
                         const Diff& diff);

}  // namespace varnick::test_support

#endif  // VARNICK_TESTING_PATCH_BUILDER_H_
