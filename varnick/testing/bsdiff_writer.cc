#include "varnick/testing/bsdiff_writer.h"

#include "kit/crc32.h"
#include "varnick/testing/patch_builder.h"

namespace varnick::test_support {

namespace {

void AppendBigEndian32(uint32_t value, std::vector<uint8_t>* out) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out->push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

std::vector<uint8_t> BsdiffPatchSpec::Build() const {
  std::vector<uint8_t> control;
  for (const BsdiffTriple& triple : triples) {
    AppendBigEndian32(triple.add, &control);
    AppendBigEndian32(triple.copy, &control);
    AppendBigEndian32(static_cast<uint32_t>(triple.seek), &control);
  }
  std::vector<uint8_t> out = {'M', 'B', 'D', 'I', 'F', 'F', '1', '0'};
  for (uint32_t value :
       {old_size, old_checksum, new_size, static_cast<uint32_t>(control.size()),
        static_cast<uint32_t>(diff.size()),
        static_cast<uint32_t>(extra.size())}) {
    AppendBigEndian32(value, &out);
  }
  out.insert(out.end(), control.begin(), control.end());
  out.insert(out.end(), diff.begin(), diff.end());
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

BsdiffPatchSpec MakeBsdiffPatch(const std::vector<uint8_t>& old_file,
                                const std::vector<uint8_t>& new_file,
                                const Diff& diff) {
  BsdiffPatchSpec patch;
  patch.old_size = static_cast<uint32_t>(old_file.size());
  patch.old_checksum = ~kit::Crc32(old_file);
  patch.new_size = static_cast<uint32_t>(new_file.size());
  // Each triple adds one block, copies the literal bytes up to the next block
  // and seeks to it.
  BsdiffTriple pending;  // The leading literals come before any block.
  int64_t old_cursor = 0;
  uint32_t new_position = 0;
  auto finish_triple = [&](uint32_t literal_end, int64_t next_old) {
    pending.copy = literal_end - new_position;
    patch.extra.insert(patch.extra.end(), new_file.begin() + new_position,
                       new_file.begin() + literal_end);
    pending.seek = static_cast<int32_t>(next_old - old_cursor);
    patch.triples.push_back(pending);
    old_cursor = next_old;
  };
  for (const DiffBlock& block : diff.blocks) {
    finish_triple(block.new_offset, block.old_offset);
    pending = {};
    pending.add = block.length;
    for (uint32_t i = 0; i < block.length; ++i) {
      patch.diff.push_back(static_cast<uint8_t>(
          new_file[block.new_offset + i] - old_file[block.old_offset + i]));
    }
    old_cursor = int64_t{block.old_offset} + block.length;
    new_position = block.new_offset + block.length;
  }
  finish_triple(static_cast<uint32_t>(new_file.size()), old_cursor);
  return patch;
}

}  // namespace varnick::test_support
