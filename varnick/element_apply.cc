#include "varnick/element_apply.h"

#include <cstring>

#include "kit/crc32.h"
#include "kit/logging.h"
#include "varnick/reference_correction.h"

namespace varnick {

namespace {

bool CheckImage(kit::ConstByteRange image, uint32_t size, uint32_t crc) {
  return image.size() == size && kit::Crc32(image) == crc;
}

// Copies the next `count` extra bytes to `*write`; false when fewer remain.
bool CopyExtraData(kit::ByteCursor* extra_data, uint64_t count,
                   uint8_t** write) {
  std::optional<kit::ConstByteRange> bytes = extra_data->TakeRegion(count);
  if (!bytes) {
    LOG(ERROR) << "Error reading extra_data";
    return false;
  }
  if (!bytes->empty()) std::memcpy(*write, bytes->data(), bytes->size());
  *write += bytes->size();
  return true;
}

}  // namespace

bool CheckOldImage(const PatchHeader& header, kit::ConstByteRange old_image) {
  return CheckImage(old_image, header.old_size, header.old_crc);
}

bool CheckNewImage(const PatchHeader& header, kit::ConstByteRange new_image) {
  return CheckImage(new_image, header.new_size, header.new_crc);
}

bool ApplyEquivalencesAndExtraData(kit::ConstByteRange old_element,
                                   const PatchElement& patch_element,
                                   kit::MutableByteRange new_element) {
  EquivalenceReader equivalences = patch_element.equivalences;
  kit::ByteCursor extra_data(patch_element.extra_data);
  uint8_t* const begin = new_element.data();
  uint8_t* const end = begin + new_element.size();
  uint8_t* write = begin;
  while (std::optional<Equivalence> equivalence =
             equivalences.ReadEquivalence()) {
    // The reader validated every equivalence against both stretches and their
    // order; a stream that yields something else would copy outside the images.
    CHECK(uint64_t{equivalence->old_offset} + equivalence->length <=
          old_element.size());
    CHECK(uint64_t{equivalence->new_offset} + equivalence->length <=
          new_element.size());
    uint8_t* const copy_start = begin + equivalence->new_offset;
    CHECK(copy_start >= write);
    if (!CopyExtraData(&extra_data, copy_start - write, &write)) return false;
    if (equivalence->length != 0) {
      std::memcpy(write, old_element.data() + equivalence->old_offset,
                  equivalence->length);
    }
    write += equivalence->length;
  }
  if (!CopyExtraData(&extra_data, end - write, &write)) return false;
  if (equivalences.HoldsBytes() || !extra_data.empty()) {
    LOG(ERROR) << "Found trailing equivalence and extra_data";
    return false;
  }
  return true;
}

bool ApplyRawDelta(const PatchElement& patch_element,
                   kit::MutableByteRange new_element) {
  EquivalenceReader equivalences = patch_element.equivalences;
  RawDeltaReader raw_deltas = patch_element.raw_deltas;
  uint64_t base = 0;  // Copy offset at which the current equivalence starts.
  std::optional<Equivalence> equivalence = equivalences.ReadEquivalence();
  std::optional<RawDelta> delta = raw_deltas.ReadRawDelta();
  while (delta) {
    if (!equivalence) {
      LOG(ERROR) << "Error reading equivalences";
      return false;
    }
    if (base + equivalence->length <= delta->copy_offset) {
      base += equivalence->length;
      equivalence = equivalences.ReadEquivalence();
      continue;
    }
    const uint64_t position =
        equivalence->new_offset + (delta->copy_offset - base);
    CHECK(position < new_element.size());
    new_element[position] =
        static_cast<uint8_t>(new_element[position] + delta->diff);
    delta = raw_deltas.ReadRawDelta();
  }
  if (raw_deltas.HoldsBytes()) {
    LOG(ERROR) << "Found trailing raw_delta";
    return false;
  }
  return true;
}

bool ApplyElement(ExecutableType type, kit::ConstByteRange old_element,
                  const PatchElement& patch_element,
                  kit::MutableByteRange new_element) {
  return ApplyEquivalencesAndExtraData(old_element, patch_element,
                                       new_element) &&
         ApplyRawDelta(patch_element, new_element) &&
         ApplyReferenceCorrection(type, old_element, patch_element,
                                  new_element);
}

PatchStatus ApplyPatchToBuffers(kit::ConstByteRange old_image,
                                const ParsedPatch& patch,
                                kit::MutableByteRange new_image) {
  if (!CheckOldImage(patch.header, old_image)) {
    LOG(ERROR) << "Invalid old_image.";
    return PatchStatus::kInvalidOldImage;
  }
  for (const PatchElement& element : patch.elements) {
    const ElementMatch& match = element.element_match;
    // The reader placed both stretches inside the sizes the images were checked
    // against.
    CHECK(match.old_element.FitsIn(old_image.size()));
    CHECK(match.new_element.FitsIn(new_image.size()));
    if (!ApplyElement(match.exe_type(),
                      old_image.subspan(match.old_element.offset,
                                        match.old_element.length),
                      element,
                      new_image.subspan(match.new_element.offset,
                                        match.new_element.length))) {
      return PatchStatus::kElementApplyFailed;
    }
  }
  if (!CheckNewImage(patch.header, new_image)) {
    LOG(ERROR) << "Invalid new_image.";
    return PatchStatus::kInvalidNewImage;
  }
  return PatchStatus::kSuccess;
}

}  // namespace varnick
