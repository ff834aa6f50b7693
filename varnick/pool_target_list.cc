#include "varnick/pool_target_list.h"

#include <algorithm>

namespace varnick {

void PoolTargetList::AddTargets(ReferenceScanner* scanner) {
  while (std::optional<Reference> reference = scanner->Next()) {
    targets_.push_back(reference->target);
  }
  SortAndUnique();
}

void PoolTargetList::AddExtraTargets(ExtraTargetReader* reader) {
  while (std::optional<uint32_t> target = reader->ReadExtraTarget())
    targets_.push_back(*target);
  SortAndUnique();
}

void PoolTargetList::ProjectTargets(const EquivalenceProjector& projector) {
  projector.ProjectAll(&targets_);
  std::sort(targets_.begin(), targets_.end());
}

uint32_t PoolTargetList::KeyForNearest(uint32_t offset) const {
  if (targets_.empty()) return 0;
  auto next = std::lower_bound(targets_.begin(), targets_.end(), offset);
  if (next == targets_.begin()) return 0;
  if (next == targets_.end()) return size() - 1;
  const uint32_t next_key = static_cast<uint32_t>(next - targets_.begin());
  const uint32_t previous = targets_[next_key - 1];
  return *next - offset < offset - previous ? next_key : next_key - 1;
}

void PoolTargetList::SortAndUnique() {
  std::sort(targets_.begin(), targets_.end());
  targets_.erase(std::unique(targets_.begin(), targets_.end()), targets_.end());
}

}  // namespace varnick
