#include "varnick/testing/reference_patch_builder.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "varnick/disassembler.h"
#include "varnick/disassembler_factory.h"
#include "varnick/equivalence_projector.h"
#include "varnick/patch_reader.h"
#include "varnick/pool_target_list.h"
#include "varnick/testing/greedy_differ.h"
#include "varnick/testing/reference_lists.h"

namespace varnick::test_support {

namespace {

// Changed bytes between two copies at one shift are usually a moved branch or
// pointer; up to this many of them join the copies into one.
constexpr uint32_t kMaxJoinedGap = 64;

// Bytes of a target that stand for it when references are compared.
constexpr uint32_t kTargetDigestBytes = 8;

// `image` with the bytes of every reference of `kinds` replaced by a digest of
// what `content` holds at its target, so that a pointer or branch to content
// that merely moved looks the same in both versions. References to targets
// beyond the image keep their bytes.
Bytes ReplaceReferencesByTargetDigests(Disassembler& disassembler,
                                       const std::vector<ReferenceKind>& kinds,
                                       const Bytes& image,
                                       const Bytes& content) {
  Bytes replaced = image;
  for (const ReferenceKind& kind : kinds) {
    for (const Reference& reference : ScanReferences(
             disassembler, kind, 0, static_cast<uint32_t>(image.size()))) {
      if (reference.target >= content.size()) continue;
      uint64_t digest = 0xCBF29CE484222325ull;  // FNV-1a.
      const size_t end = std::min<size_t>(
          content.size(), size_t{reference.target} + kTargetDigestBytes);
      for (size_t i = reference.target; i < end; ++i) {
        digest = (digest ^ content[i]) * 0x100000001B3ull;
      }
      const size_t width =
          std::min<size_t>(kind.width, replaced.size() - reference.location);
      for (size_t i = 0; i < width; ++i) {
        replaced[reference.location + i] =
            static_cast<uint8_t>(digest >> (8 * i));
      }
    }
  }
  return replaced;
}

// What the differ compares. The second round lets references whose targets are
// themselves references (relocations name the pointers they fix) match too.
Bytes Normalise(Disassembler& disassembler,
                const std::vector<ReferenceKind>& kinds, const Bytes& image) {
  return ReplaceReferencesByTargetDigests(
      disassembler, kinds, image,
      ReplaceReferencesByTargetDigests(disassembler, kinds, image, image));
}

Diff JoinCopiesAtOneShift(const Diff& diff) {
  Diff joined;
  for (const DiffBlock& block : diff.blocks) {
    if (!joined.blocks.empty()) {
      DiffBlock& last = joined.blocks.back();
      const uint32_t new_gap =
          block.new_offset - (last.new_offset + last.length);
      const int64_t old_gap =
          int64_t{block.old_offset} - (int64_t{last.old_offset} + last.length);
      if (old_gap == new_gap && new_gap <= kMaxJoinedGap) {
        last.length = block.new_offset + block.length - last.new_offset;
        continue;
      }
    }
    joined.blocks.push_back(block);
  }
  return joined;
}

// Locations to targets, per kind, of the references in the new image.
using NewReferences = std::vector<std::map<uint32_t, uint32_t>>;

// Cuts the first copied old reference that has no counterpart of its kind in
// the new image out of its copy; false when there is none.
bool CutOneUnmatchedReference(Disassembler& old_disassembler,
                              const std::vector<ReferenceKind>& kinds,
                              const NewReferences& new_references, Diff* diff) {
  for (const ReferenceKind& kind : kinds) {
    for (size_t i = 0; i < diff->blocks.size(); ++i) {
      const DiffBlock block = diff->blocks[i];
      for (const Reference& reference :
           ScanReferences(old_disassembler, kind, block.old_offset,
                          block.old_offset + block.length)) {
        const uint32_t offset = reference.location - block.old_offset;
        if (new_references[kind.type_tag].contains(block.new_offset + offset)) {
          continue;
        }
        const uint32_t tail_start = std::min(block.length, offset + kind.width);
        std::vector<DiffBlock> pieces;
        if (offset > 0)
          pieces.push_back({block.old_offset, block.new_offset, offset});
        if (tail_start < block.length) {
          pieces.push_back({block.old_offset + tail_start,
                            block.new_offset + tail_start,
                            block.length - tail_start});
        }
        diff->blocks.erase(diff->blocks.begin() + i);
        diff->blocks.insert(diff->blocks.begin() + i, pieces.begin(),
                            pieces.end());
        return true;
      }
    }
  }
  return false;
}

// What one pool adds to the patch.
struct PoolCorrection {
  std::vector<int32_t> deltas;
  std::vector<uint32_t> extra_targets;
};

// The reference deltas of one pool, in the order the applier reads them, and
// the extra targets they need. Marks in `corrected` the new bytes that the
// applier's correction writes.
PoolCorrection CorrectPool(Disassembler& old_disassembler, uint8_t pool_tag,
                           const std::vector<ReferenceKind>& pool_kinds,
                           const Diff& diff,
                           const EquivalenceProjector& projector,
                           const NewReferences& new_references,
                           std::vector<bool>* corrected) {
  PoolTargetList targets;
  for (const ReferenceKind& kind : pool_kinds) {
    std::unique_ptr<ReferenceScanner> scanner = old_disassembler.MakeScanner(
        kind, 0, static_cast<uint32_t>(old_disassembler.size()));
    targets.AddTargets(scanner.get());
  }
  targets.ProjectTargets(projector);

  // Each copied reference with the target its new location must hold.
  struct Correction {
    uint32_t projected;
    uint32_t wanted;
  };
  std::vector<Correction> corrections;
  PoolCorrection pool;
  for (const ReferenceKind& kind : pool_kinds) {
    for (const DiffBlock& block : diff.blocks) {
      for (const Reference& reference :
           ScanReferences(old_disassembler, kind, block.old_offset,
                          block.old_offset + block.length)) {
        const uint32_t location =
            reference.location - block.old_offset + block.new_offset;
        const uint32_t wanted = new_references[kind.type_tag].at(location);
        corrections.push_back(
            {projector.ProjectOffset(reference.target), wanted});
        if (!std::binary_search(targets.targets().begin(),
                                targets.targets().end(), wanted)) {
          pool.extra_targets.push_back(wanted);
        }
        const size_t end =
            std::min<size_t>(size_t{location} + kind.width, corrected->size());
        std::fill(corrected->begin() + location, corrected->begin() + end,
                  true);
      }
    }
  }
  std::vector<uint32_t>& extras = pool.extra_targets;
  std::sort(extras.begin(), extras.end());
  extras.erase(std::unique(extras.begin(), extras.end()), extras.end());
  if (!extras.empty()) {
    ElementSpec encoded;
    encoded.AddExtraTargets(pool_tag, extras);
    ExtraTargetReader reader(encoded.pools.front().second);
    targets.AddExtraTargets(&reader);
  }
  const std::vector<uint32_t>& keys = targets.targets();
  for (const Correction& correction : corrections) {
    const int64_t key =
        std::lower_bound(keys.begin(), keys.end(), correction.wanted) -
        keys.begin();
    pool.deltas.push_back(static_cast<int32_t>(
        key - int64_t{targets.KeyForNearest(correction.projected)}));
  }
  return pool;
}

}  // namespace

std::optional<PatchSpec> BuildReferenceCorrectedPatch(const Bytes& old_image,
                                                      const Bytes& new_image,
                                                      ExecutableType type) {
  std::unique_ptr<Disassembler> old_disassembler =
      MakeDisassembler(old_image, type);
  std::unique_ptr<Disassembler> new_disassembler =
      MakeDisassembler(new_image, type);
  if (!old_disassembler || !new_disassembler ||
      old_disassembler->size() != old_image.size() ||
      new_disassembler->size() != new_image.size()) {
    return std::nullopt;
  }
  const std::vector<ReferenceKind> kinds =
      old_disassembler->ListReferenceKinds();
  NewReferences new_references(kinds.size());
  for (const ReferenceKind& kind : kinds) {
    for (const Reference& reference :
         ScanReferences(*new_disassembler, kind, 0,
                        static_cast<uint32_t>(new_image.size()))) {
      new_references[kind.type_tag][reference.location] = reference.target;
    }
  }

  Diff diff = JoinCopiesAtOneShift(
      ComputeGreedyDiff(Normalise(*old_disassembler, kinds, old_image),
                        Normalise(*new_disassembler, kinds, new_image)));
  while (CutOneUnmatchedReference(*old_disassembler, kinds, new_references,
                                  &diff)) {
  }

  ElementSpec copies;
  for (const DiffBlock& block : diff.blocks) {
    copies.AddEquivalence(block.old_offset, block.new_offset, block.length);
  }
  const EquivalenceProjector projector(
      EquivalenceReader(copies.old_deltas, copies.new_gaps, copies.lengths),
      static_cast<uint32_t>(old_image.size()),
      static_cast<uint32_t>(new_image.size()));

  std::map<uint8_t, std::vector<ReferenceKind>> pools;
  for (const ReferenceKind& kind : kinds) pools[kind.pool_tag].push_back(kind);

  std::vector<bool> corrected(new_image.size());
  std::vector<int32_t> deltas;
  std::vector<std::pair<uint8_t, std::vector<uint32_t>>> extra_targets;
  for (const auto& [pool_tag, pool_kinds] : pools) {
    PoolCorrection pool =
        CorrectPool(*old_disassembler, pool_tag, pool_kinds, diff, projector,
                    new_references, &corrected);
    deltas.insert(deltas.end(), pool.deltas.begin(), pool.deltas.end());
    if (!pool.extra_targets.empty()) {
      extra_targets.emplace_back(pool_tag, std::move(pool.extra_targets));
    }
  }

  PatchSpec patch;
  patch.SetFiles(old_image, new_image);
  ElementSpec element =
      BuildCopyElement(old_image, new_image, diff, &corrected);
  element.exe_type = static_cast<uint32_t>(type);
  for (int32_t delta : deltas) element.AddReferenceDelta(delta);
  for (const auto& [pool_tag, extras] : extra_targets) {
    element.AddExtraTargets(pool_tag, extras);
  }
  patch.elements.push_back(std::move(element));
  return patch;
}

}  // namespace varnick::test_support
