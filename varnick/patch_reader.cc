#include "varnick/patch_reader.h"

#include "kit/logging.h"

namespace varnick {

namespace {

constexpr uint64_t kUint32Limit = uint64_t{1} << 32;
constexpr uint8_t kInvalidPoolTag = 0xFF;

bool ReadHeader(kit::ByteCursor* cursor, PatchHeader* header) {
  std::optional<kit::ConstByteRange> bytes =
      cursor->TakeRegion(PatchHeader::kSize);
  if (!bytes) {
    LOG(ERROR) << "Impossible to read header from source.";
    return false;
  }
  const uint8_t* p = bytes->data();
  header->magic = kit::LoadLittleEndian<uint32_t>(p);
  header->major_version = kit::LoadLittleEndian<uint16_t>(p + 4);
  header->minor_version = kit::LoadLittleEndian<uint16_t>(p + 6);
  header->old_size = kit::LoadLittleEndian<uint32_t>(p + 8);
  header->old_crc = kit::LoadLittleEndian<uint32_t>(p + 12);
  header->new_size = kit::LoadLittleEndian<uint32_t>(p + 16);
  header->new_crc = kit::LoadLittleEndian<uint32_t>(p + 20);
  return true;
}

bool ReadElementMatch(kit::ByteCursor* cursor, ElementMatch* match) {
  std::optional<kit::ConstByteRange> bytes =
      cursor->TakeRegion(ElementMatch::kSize);
  if (!bytes) {
    LOG(ERROR) << "Impossible to read ElementMatch from source.";
    return false;
  }
  const uint8_t* p = bytes->data();
  const uint32_t type_value = kit::LoadLittleEndian<uint32_t>(p + 16);
  const uint16_t version = kit::LoadLittleEndian<uint16_t>(p + 20);
  if (!IsKnownExecutableType(type_value)) {
    LOG(ERROR) << "Invalid ExecutableType found.";
    return false;
  }
  const ExecutableType type = static_cast<ExecutableType>(type_value);
  const uint16_t expected = ExpectedElementVersion(type);
  if (version != expected) {
    LOG(ERROR) << "Element version doesn't match. Expected: " << expected
               << ", Actual: " << version << ".";
    return false;
  }
  match->old_element = {kit::LoadLittleEndian<uint32_t>(p),
                        kit::LoadLittleEndian<uint32_t>(p + 4), type};
  match->new_element = {kit::LoadLittleEndian<uint32_t>(p + 8),
                        kit::LoadLittleEndian<uint32_t>(p + 12), type};
  if (match->old_element.length == 0 || match->new_element.length == 0) {
    LOG(ERROR) << "Empty patch element found.";
    return false;
  }
  return true;
}

bool ReadPatchBuffer(kit::ByteCursor* cursor, kit::ConstByteRange* buffer) {
  uint32_t size = 0;
  if (!cursor->ReadValue(&size)) {
    LOG(ERROR) << "Impossible to read buffer size from source.";
    return false;
  }
  std::optional<kit::ConstByteRange> content = cursor->TakeRegion(size);
  if (!content) {
    LOG(ERROR) << "Impossible to read buffer content from source.";
    return false;
  }
  *buffer = *content;
  return true;
}

bool ValidateEquivalences(EquivalenceReader equivalences,
                          const ElementMatch& match,
                          kit::ConstByteRange extra_data) {
  const uint64_t old_length = match.old_element.length;
  const uint64_t new_length = match.new_element.length;
  uint64_t running_new_end = 0;
  uint64_t copied_total =
      0;  // Wide enough that it cannot wrap; checked against 32 bits below.
  bool copied_total_overflowed = false;
  while (std::optional<Equivalence> equivalence =
             equivalences.ReadEquivalence()) {
    const uint64_t length = equivalence->length;
    if (equivalence->old_offset >= old_length ||
        old_length - equivalence->old_offset < length ||
        equivalence->new_offset >= new_length ||
        new_length - equivalence->new_offset < length) {
      LOG(ERROR) << "Out of bounds equivalence detected.";
      return false;
    }
    const uint64_t new_end = equivalence->new_offset + length;
    if (new_end < running_new_end) {
      LOG(ERROR) << "Out of order equivalence detected.";
      return false;
    }
    running_new_end = new_end;
    copied_total += length;
    if (copied_total >= kUint32Limit) copied_total_overflowed = true;
  }
  if (copied_total_overflowed || copied_total > new_length ||
      extra_data.size() != new_length - copied_total) {
    LOG(ERROR) << "Incorrect amount of extra_data.";
    return false;
  }
  return true;
}

bool ParsePatchElement(kit::ByteCursor* cursor, PatchElement* element) {
  if (!ReadElementMatch(cursor, &element->element_match)) return false;

  kit::ConstByteRange old_deltas, new_gaps, lengths;
  if (!ReadPatchBuffer(cursor, &old_deltas) ||
      !ReadPatchBuffer(cursor, &new_gaps) ||
      !ReadPatchBuffer(cursor, &lengths) ||
      !ReadPatchBuffer(cursor, &element->extra_data)) {
    return false;
  }
  element->equivalences = EquivalenceReader(old_deltas, new_gaps, lengths);
  if (!ValidateEquivalences(element->equivalences, element->element_match,
                            element->extra_data)) {
    return false;
  }

  kit::ConstByteRange raw_delta_gaps, raw_delta_diffs, reference_deltas;
  if (!ReadPatchBuffer(cursor, &raw_delta_gaps) ||
      !ReadPatchBuffer(cursor, &raw_delta_diffs) ||
      !ReadPatchBuffer(cursor, &reference_deltas)) {
    return false;
  }
  element->raw_deltas = RawDeltaReader(raw_delta_gaps, raw_delta_diffs);
  element->reference_deltas = ReferenceDeltaReader(reference_deltas);

  uint32_t pool_count = 0;
  if (!cursor->ReadValue(&pool_count)) {
    LOG(ERROR) << "Impossible to read pool_count from source.";
    return false;
  }
  for (uint32_t i = 0; i < pool_count; ++i) {
    uint8_t pool_tag = 0;
    if (!cursor->ReadValue(&pool_tag)) {
      LOG(ERROR) << "Impossible to read pool_tag from source.";
      return false;
    }
    if (pool_tag == kInvalidPoolTag) {
      LOG(ERROR) << "Invalid pool_tag encountered in ExtraTargetList.";
      return false;
    }
    if (element->extra_targets.contains(pool_tag)) {
      LOG(ERROR) << "Multiple ExtraTargetList found for the same pool_tag.";
      return false;
    }
    kit::ConstByteRange gaps;
    if (!ReadPatchBuffer(cursor, &gaps)) return false;
    element->extra_targets.emplace(pool_tag, ExtraTargetReader(gaps));
  }
  return true;
}

}  // namespace

std::optional<Equivalence> EquivalenceReader::ReadEquivalence() {
  if (old_deltas_.empty() || new_gaps_.empty() || lengths_.empty())
    return std::nullopt;
  std::optional<uint32_t> length = kit::ReadVarUInt(&lengths_);
  if (!length) return std::nullopt;
  std::optional<int32_t> old_delta = kit::ReadVarInt(&old_deltas_);
  if (!old_delta || !old_end_valid_) return std::nullopt;

  const int64_t old_offset = int64_t{old_end_} + *old_delta;
  if (old_offset < 0 || old_offset >= static_cast<int64_t>(kUint32Limit))
    return std::nullopt;
  const uint64_t old_end = static_cast<uint64_t>(old_offset) + *length;
  if (old_end >= kUint32Limit) {
    old_end_valid_ = false;
    return std::nullopt;
  }
  old_end_ = static_cast<uint32_t>(old_end);

  std::optional<uint32_t> new_gap = kit::ReadVarUInt(&new_gaps_);
  if (!new_gap || !new_end_valid_) return std::nullopt;
  const uint64_t new_offset = uint64_t{new_end_} + *new_gap;
  if (new_offset >= kUint32Limit) return std::nullopt;
  const uint64_t new_end = new_offset + *length;
  new_end_valid_ = new_end < kUint32Limit;
  new_end_ = static_cast<uint32_t>(new_end);
  return Equivalence{static_cast<uint32_t>(old_offset),
                     static_cast<uint32_t>(new_offset), *length};
}

bool EquivalenceReader::HoldsBytes() const {
  return !old_deltas_.empty() || !new_gaps_.empty() || !lengths_.empty();
}

std::optional<RawDelta> RawDeltaReader::ReadRawDelta() {
  if (gaps_.empty() || diffs_.empty()) return std::nullopt;
  std::optional<uint32_t> gap = kit::ReadVarUInt(&gaps_);
  if (!gap || !copy_offset_valid_) return std::nullopt;
  const uint64_t copy_offset = uint64_t{copy_offset_} + *gap;
  if (copy_offset >= kUint32Limit) return std::nullopt;
  uint8_t diff = 0;
  diffs_.ReadValue(&diff);
  if (diff == 0) return std::nullopt;
  copy_offset_valid_ = copy_offset + 1 < kUint32Limit;
  if (!copy_offset_valid_) return std::nullopt;
  copy_offset_ = static_cast<uint32_t>(copy_offset + 1);
  return RawDelta{static_cast<uint32_t>(copy_offset), diff};
}

std::optional<int32_t> ReferenceDeltaReader::ReadReferenceDelta() {
  if (deltas_.empty()) return std::nullopt;
  return kit::ReadVarInt(&deltas_);
}

std::optional<uint32_t> ExtraTargetReader::ReadExtraTarget() {
  if (gaps_.empty()) return std::nullopt;
  std::optional<uint32_t> gap = kit::ReadVarUInt(&gaps_);
  if (!gap || !next_valid_) return std::nullopt;
  const uint64_t target = uint64_t{next_} + *gap;
  if (target + 1 >= kUint32Limit) {
    next_valid_ = false;
    return std::nullopt;
  }
  next_ = static_cast<uint32_t>(target + 1);
  return static_cast<uint32_t>(target);
}

ExtraTargetReader PatchElement::GetExtraTargetReader(uint8_t pool_tag) const {
  auto it = extra_targets.find(pool_tag);
  return it == extra_targets.end() ? ExtraTargetReader() : it->second;
}

bool ParsePatch(kit::ConstByteRange patch, ParsedPatch* parsed) {
  kit::ByteCursor cursor(patch);
  PatchHeader& header = parsed->header;
  if (!ReadHeader(&cursor, &header)) return false;
  if (header.magic != PatchHeader::kMagic) {
    LOG(ERROR) << "Patch contains invalid magic.";
    return false;
  }
  if (header.major_version != PatchHeader::kMajorVersion) {
    LOG(ERROR) << "Patch major version doesn't match. Expected: "
               << PatchHeader::kMajorVersion
               << ", Actual: " << header.major_version << ".";
    return false;
  }
  uint32_t element_count = 0;
  if (!cursor.ReadValue(&element_count)) {
    LOG(ERROR) << "Impossible to read element_count from source.";
    return false;
  }

  uint64_t new_total = 0;
  for (uint32_t i = 0; i < element_count; ++i) {
    // Built in place, so that a fault abandoning the parse leaves nothing
    // unreachable.
    PatchElement& element = parsed->elements.emplace_back();
    if (!ParsePatchElement(&cursor, &element)) return false;
    const ElementMatch& match = element.element_match;
    if (!match.old_element.FitsIn(header.old_size) ||
        !match.new_element.FitsIn(header.new_size) ||
        match.new_element.offset != new_total) {
      LOG(ERROR) << "Invalid element encountered.";
      return false;
    }
    new_total = match.new_element.end();
  }
  if (new_total != header.new_size) {
    LOG(ERROR) << "Patch elements don't fully cover new image file.";
    return false;
  }
  if (!cursor.empty()) {
    LOG(ERROR) << "Patch was not fully consumed.";
    return false;
  }
  return true;
}

}  // namespace varnick
