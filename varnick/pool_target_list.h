#ifndef VARNICK_POOL_TARGET_LIST_H_
#define VARNICK_POOL_TARGET_LIST_H_

#include <cstdint>
#include <vector>

#include "varnick/disassembler.h"
#include "varnick/equivalence_projector.h"
#include "varnick/patch_reader.h"

namespace varnick {

// The targets of one reference pool in new-image offsets, ascending and without
// duplicates; a target's position is its key, which reference deltas adjust.
class PoolTargetList {
 public:
  void AddTargets(ReferenceScanner* scanner);
  // Consumes what `reader` yields; the caller checks afterwards whether bytes
  // remain.
  void AddExtraTargets(ExtraTargetReader* reader);
  void ProjectTargets(const EquivalenceProjector& projector);

  // The key of the target nearest to `offset` (a tie goes to the lower target);
  // 0 when empty.
  uint32_t KeyForNearest(uint32_t offset) const;
  uint32_t TargetForKey(uint32_t key) const { return targets_[key]; }
  uint32_t size() const { return static_cast<uint32_t>(targets_.size()); }

  const std::vector<uint32_t>& targets() const { return targets_; }

 private:
  void SortAndUnique();

  std::vector<uint32_t> targets_;
};

}  // namespace varnick

#endif  // VARNICK_POOL_TARGET_LIST_H_
