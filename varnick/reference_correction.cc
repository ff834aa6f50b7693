#include "varnick/reference_correction.h"

#include <map>
#include <memory>
#include <vector>

#include "kit/logging.h"
#include "varnick/disassembler_factory.h"
#include "varnick/equivalence_projector.h"
#include "varnick/pool_target_list.h"

namespace varnick {

namespace {

using PoolMap = std::map<uint8_t, std::vector<ReferenceKind>>;

// Builds the pool's target list: old targets projected into the new element,
// plus the patch's extra targets.
bool BuildTargetList(Disassembler& old_disassembler,
                     const std::vector<ReferenceKind>& kinds,
                     const EquivalenceProjector& projector,
                     ExtraTargetReader extra_targets, PoolTargetList* targets) {
  const uint32_t old_size = static_cast<uint32_t>(old_disassembler.size());
  for (const ReferenceKind& kind : kinds) {
    std::unique_ptr<ReferenceScanner> scanner =
        old_disassembler.MakeScanner(kind, 0, old_size);
    targets->AddTargets(scanner.get());
  }
  targets->ProjectTargets(projector);
  targets->AddExtraTargets(&extra_targets);
  if (extra_targets.HoldsBytes()) {
    // A bad value stopped the list early; applying it anyway would pick wrong
    // targets.
    LOG(ERROR) << "Found trailing extra_targets";
    return false;
  }
  return true;
}

bool CorrectKind(Disassembler& old_disassembler, Disassembler& new_disassembler,
                 const std::vector<ReferenceKind>& new_kinds,
                 const ReferenceKind& kind, const PatchElement& patch_element,
                 const EquivalenceProjector& projector,
                 const PoolTargetList& targets,
                 kit::MutableByteRange new_element,
                 ReferenceDeltaReader* deltas) {
  CHECK(kind.type_tag < new_kinds.size());
  std::unique_ptr<ReferenceRewriter> rewriter =
      new_disassembler.MakeRewriter(new_kinds[kind.type_tag], new_element);

  EquivalenceReader equivalences = patch_element.equivalences;
  while (std::optional<Equivalence> equivalence =
             equivalences.ReadEquivalence()) {
    std::unique_ptr<ReferenceScanner> scanner = old_disassembler.MakeScanner(
        kind, equivalence->old_offset, equivalence->old_end());
    while (std::optional<Reference> reference = scanner->Next()) {
      const uint32_t key_base =
          targets.KeyForNearest(projector.ProjectOffset(reference->target));
      std::optional<int32_t> delta = deltas->ReadReferenceDelta();
      if (!delta) {
        LOG(ERROR) << "Error reading reference_delta";
        return false;
      }
      const uint32_t key = key_base + static_cast<uint32_t>(*delta);
      if (key >= targets.size()) {
        LOG(ERROR) << "Invalid reference_delta";
        return false;
      }
      const uint32_t location = reference->location - equivalence->old_offset +
                                equivalence->new_offset;
      // A reference that straddles the end of the new element would write past
      // it.
      if (uint64_t{location} + kind.width > new_element.size()) continue;
      rewriter->Put({location, targets.TargetForKey(key)});
    }
  }
  return true;
}

}  // namespace

bool ApplyReferenceCorrection(ExecutableType type,
                              kit::ConstByteRange old_element,
                              const PatchElement& patch_element,
                              kit::MutableByteRange new_element) {
  std::unique_ptr<Disassembler> old_disassembler =
      MakeDisassembler(old_element, type);
  std::unique_ptr<Disassembler> new_disassembler =
      MakeDisassembler(new_element, type);
  if (!old_disassembler || !new_disassembler) {
    LOG(ERROR) << "Failed to create Disassembler";
    return false;
  }
  return CorrectReferences(*old_disassembler, *new_disassembler, old_element,
                           patch_element, new_element);
}

bool CorrectReferences(Disassembler& old_disassembler,
                       Disassembler& new_disassembler,
                       kit::ConstByteRange old_element,
                       const PatchElement& patch_element,
                       kit::MutableByteRange new_element) {
  if (old_disassembler.size() != old_element.size() ||
      new_disassembler.size() != new_element.size()) {
    LOG(ERROR) << "Disassembler and element size mismatch";
    return false;
  }

  ReferenceDeltaReader deltas = patch_element.reference_deltas;
  PoolMap pools;
  for (const ReferenceKind& kind : old_disassembler.ListReferenceKinds()) {
    pools[kind.pool_tag].push_back(kind);
  }
  const EquivalenceProjector projector(
      patch_element.equivalences, static_cast<uint32_t>(old_element.size()),
      static_cast<uint32_t>(new_element.size()));
  const std::vector<ReferenceKind> new_kinds =
      new_disassembler.ListReferenceKinds();
  for (const auto& [pool_tag, kinds] : pools) {
    PoolTargetList targets;
    if (!BuildTargetList(old_disassembler, kinds, projector,
                         patch_element.GetExtraTargetReader(pool_tag),
                         &targets)) {
      return false;
    }
    for (const ReferenceKind& kind : kinds) {
      if (!CorrectKind(old_disassembler, new_disassembler, new_kinds, kind,
                       patch_element, projector, targets, new_element,
                       &deltas)) {
        return false;
      }
    }
  }
  if (deltas.HoldsBytes()) {
    LOG(ERROR) << "Found trailing ref_delta_source";
    return false;
  }
  return true;
}

}  // namespace varnick
