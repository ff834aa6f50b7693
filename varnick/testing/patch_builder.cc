#include "varnick/testing/patch_builder.h"

#include <utility>

#include "kit/crc32.h"
#include "kit/logging.h"

namespace varnick::test_support {

namespace {

void AppendLittleEndian(uint64_t value, int width, Bytes* out) {
  for (int i = 0; i < width; ++i)
    out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void AppendBuffer(const Bytes& buffer, Bytes* out) {
  AppendLittleEndian(buffer.size(), 4, out);
  out->insert(out->end(), buffer.begin(), buffer.end());
}

}  // namespace

void AppendVarUInt(uint32_t value, Bytes* out) {
  while (value >= 0x80) {
    out->push_back(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  out->push_back(static_cast<uint8_t>(value));
}

void AppendVarInt(int32_t value, Bytes* out) {
  const uint32_t bits = static_cast<uint32_t>(value);
  AppendVarUInt((bits << 1) ^ (value < 0 ? 0xFFFFFFFFu : 0u), out);
}

void ElementSpec::AddEquivalence(uint32_t old, uint32_t fresh,
                                 uint32_t length) {
  CHECK(fresh >= new_end_);
  AppendVarInt(static_cast<int32_t>(static_cast<int64_t>(old) - old_end_),
               &old_deltas);
  AppendVarUInt(fresh - new_end_, &new_gaps);
  AppendVarUInt(length, &lengths);
  old_end_ = old + length;
  new_end_ = fresh + length;
}

void ElementSpec::AddRawDelta(uint32_t copy_offset, uint8_t diff) {
  CHECK(copy_offset >= next_copy_offset_);
  AppendVarUInt(copy_offset - next_copy_offset_, &raw_delta_gaps);
  raw_delta_diffs.push_back(diff);
  next_copy_offset_ = copy_offset + 1;
}

void ElementSpec::AddReferenceDelta(int32_t delta) {
  AppendVarInt(delta, &reference_deltas);
}

void ElementSpec::AddExtraTargets(uint8_t pool_tag,
                                  const std::vector<uint32_t>& targets) {
  Bytes gaps;
  uint32_t next = 0;
  for (uint32_t target : targets) {
    CHECK(target >= next);
    AppendVarUInt(target - next, &gaps);
    next = target + 1;
  }
  pools.emplace_back(pool_tag, std::move(gaps));
}

void PatchSpec::SetFiles(const Bytes& old_file, const Bytes& new_file) {
  old_size = static_cast<uint32_t>(old_file.size());
  old_crc = kit::Crc32(old_file);
  new_size = static_cast<uint32_t>(new_file.size());
  new_crc = kit::Crc32(new_file);
}

Bytes PatchSpec::Build() const {
  Bytes out;
  AppendLittleEndian(magic, 4, &out);
  AppendLittleEndian(major_version, 2, &out);
  AppendLittleEndian(minor_version, 2, &out);
  AppendLittleEndian(old_size, 4, &out);
  AppendLittleEndian(old_crc, 4, &out);
  AppendLittleEndian(new_size, 4, &out);
  AppendLittleEndian(new_crc, 4, &out);
  AppendLittleEndian(elements.size(), 4, &out);
  for (const ElementSpec& e : elements) {
    AppendLittleEndian(e.old_offset, 4, &out);
    AppendLittleEndian(e.old_length, 4, &out);
    AppendLittleEndian(e.new_offset, 4, &out);
    AppendLittleEndian(e.new_length, 4, &out);
    AppendLittleEndian(e.exe_type, 4, &out);
    AppendLittleEndian(e.version, 2, &out);
    for (const Bytes* buffer :
         {&e.old_deltas, &e.new_gaps, &e.lengths, &e.extra_data,
          &e.raw_delta_gaps, &e.raw_delta_diffs, &e.reference_deltas}) {
      AppendBuffer(*buffer, &out);
    }
    AppendLittleEndian(e.pools.size(), 4, &out);
    for (const auto& [tag, gaps] : e.pools) {
      out.push_back(tag);
      AppendBuffer(gaps, &out);
    }
  }
  out.insert(out.end(), trailing.begin(), trailing.end());
  return out;
}

ElementSpec BuildCopyElement(const Bytes& old_file, const Bytes& new_file,
                             const Diff& diff,
                             const std::vector<bool>* corrected) {
  ElementSpec element;
  element.old_length = static_cast<uint32_t>(old_file.size());
  element.new_length = static_cast<uint32_t>(new_file.size());
  uint32_t new_position = 0;
  uint32_t copy_offset = 0;
  for (const DiffBlock& block : diff.blocks) {
    element.extra_data.insert(element.extra_data.end(),
                              new_file.begin() + new_position,
                              new_file.begin() + block.new_offset);
    element.AddEquivalence(block.old_offset, block.new_offset, block.length);
    for (uint32_t i = 0; i < block.length; ++i) {
      const uint32_t at = block.new_offset + i;
      const uint8_t delta =
          static_cast<uint8_t>(new_file[at] - old_file[block.old_offset + i]);
      if (delta != 0 && !(corrected && (*corrected)[at])) {
        element.AddRawDelta(copy_offset + i, delta);
      }
    }
    copy_offset += block.length;
    new_position = block.new_offset + block.length;
  }
  element.extra_data.insert(element.extra_data.end(),
                            new_file.begin() + new_position, new_file.end());
  return element;
}

Bytes BuildPatchFromDiff(const Bytes& old_file, const Bytes& new_file,
                         const Diff& diff) {
  PatchSpec patch;
  patch.SetFiles(old_file, new_file);
  if (!new_file.empty()) {
    patch.elements.push_back(BuildCopyElement(old_file, new_file, diff));
  }
  return patch.Build();
}

}  // namespace varnick::test_support
