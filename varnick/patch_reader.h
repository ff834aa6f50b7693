#ifndef VARNICK_PATCH_READER_H_
#define VARNICK_PATCH_READER_H_

// The Varnick patch format as parsed: header, elements, their streams and the
// readers that decode them, and ParsePatch, which validates a whole patch.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "kit/byte_cursor.h"
#include "varnick/executable_type.h"

namespace varnick {

// The fixed start of a patch file.
struct PatchHeader {
  static constexpr size_t kSize = 24;
  static constexpr uint32_t kMagic = 0x6E726156;  // "Varn"
  static constexpr uint16_t kMajorVersion = 2;

  uint32_t magic = 0;
  uint16_t major_version = 0;
  uint16_t minor_version = 0;
  uint32_t old_size = 0;
  uint32_t old_crc = 0;
  uint32_t new_size = 0;
  uint32_t new_crc = 0;
};

// One stretch of the old or the new file.
struct Element {
  uint64_t offset = 0;
  uint64_t length = 0;
  ExecutableType exe_type = ExecutableType::kNoOp;

  uint64_t end() const { return offset + length; }
  // Whether the stretch lies inside a file of `size` bytes.
  bool FitsIn(uint64_t size) const {
    return size >= offset && size - offset >= length;
  }
};

// The pair of stretches one element rebuilds from and into; both carry the
// element's type.
struct ElementMatch {
  static constexpr size_t kSize = 22;

  Element old_element;
  Element new_element;

  ExecutableType exe_type() const { return old_element.exe_type; }
};

// A run of bytes copied from the old stretch; offsets are relative to the
// element's stretches.
struct Equivalence {
  uint32_t old_offset = 0;
  uint32_t new_offset = 0;
  uint32_t length = 0;

  uint32_t old_end() const { return old_offset + length; }
  uint32_t new_end() const { return new_offset + length; }

  friend bool operator==(const Equivalence&, const Equivalence&) = default;
};

// A one-byte correction of a copied byte. `copy_offset` counts over the
// concatenation of all equivalences' copied bytes in stream order.
struct RawDelta {
  uint32_t copy_offset = 0;
  uint8_t diff = 0;
};

// The readers below decode one element's streams lazily. They are small values:
// every pass over a stream works on its own copy, so each pass starts at the
// element's beginning.

class EquivalenceReader {
 public:
  EquivalenceReader() = default;
  EquivalenceReader(kit::ConstByteRange old_deltas,
                    kit::ConstByteRange new_gaps, kit::ConstByteRange lengths)
      : old_deltas_(old_deltas), new_gaps_(new_gaps), lengths_(lengths) {}

  // The next equivalence; nothing at the end of a stream or on a bad value.
  std::optional<Equivalence> ReadEquivalence();
  // Whether any of the three streams has bytes left.
  bool HoldsBytes() const;

 private:
  kit::ByteCursor old_deltas_;
  kit::ByteCursor new_gaps_;
  kit::ByteCursor lengths_;
  uint32_t old_end_ = 0;
  bool old_end_valid_ = true;
  uint32_t new_end_ = 0;
  bool new_end_valid_ = true;
};

class RawDeltaReader {
 public:
  RawDeltaReader() = default;
  RawDeltaReader(kit::ConstByteRange gaps, kit::ConstByteRange diffs)
      : gaps_(gaps), diffs_(diffs) {}

  // The next raw delta; nothing at the end, on a bad gap or on a diff byte of
  // 0.
  std::optional<RawDelta> ReadRawDelta();
  bool HoldsBytes() const { return !gaps_.empty() || !diffs_.empty(); }

 private:
  kit::ByteCursor gaps_;
  kit::ByteCursor diffs_;
  uint32_t copy_offset_ = 0;
  bool copy_offset_valid_ = true;
};

class ReferenceDeltaReader {
 public:
  ReferenceDeltaReader() = default;
  explicit ReferenceDeltaReader(kit::ConstByteRange deltas) : deltas_(deltas) {}

  std::optional<int32_t> ReadReferenceDelta();
  bool HoldsBytes() const { return !deltas_.empty(); }

 private:
  kit::ByteCursor deltas_;
};

// Extra targets of one pool: strictly increasing new-image offsets.
class ExtraTargetReader {
 public:
  ExtraTargetReader() = default;
  explicit ExtraTargetReader(kit::ConstByteRange gaps) : gaps_(gaps) {}

  std::optional<uint32_t> ReadExtraTarget();
  bool HoldsBytes() const { return !gaps_.empty(); }

 private:
  kit::ByteCursor gaps_;
  uint32_t next_ = 0;
  bool next_valid_ = true;
};

// One parsed element: ranges into the mapped patch, decoded on demand.
struct PatchElement {
  ElementMatch element_match;
  EquivalenceReader equivalences;
  kit::ConstByteRange extra_data;
  RawDeltaReader raw_deltas;
  ReferenceDeltaReader reference_deltas;
  std::map<uint8_t, ExtraTargetReader> extra_targets;

  // The pool's extra targets, or an empty reader when the patch has none for
  // it.
  ExtraTargetReader GetExtraTargetReader(uint8_t pool_tag) const;
};

// A validated patch. It points into the patch bytes, which must outlive it.
struct ParsedPatch {
  PatchHeader header;
  std::vector<PatchElement> elements;
};

// Validates the whole patch (structure, bounds, tiling of the new file) and
// fills `parsed`. Each problem is logged with its own message and yields false.
// `parsed` belongs to the caller so that everything the parse allocates stays
// reachable even if a fault on the mapped bytes abandons the call half-way.
bool ParsePatch(kit::ConstByteRange patch, ParsedPatch* parsed);

}  // namespace varnick

#endif  // VARNICK_PATCH_READER_H_
