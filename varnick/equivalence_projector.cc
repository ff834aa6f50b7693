#include "varnick/equivalence_projector.h"

#include <algorithm>
#include <iterator>

#include "kit/logging.h"

namespace varnick {

namespace {

// Sort key for lengths: 0 counts as the longest (such entries are dropped
// anyway).
uint64_t LengthRank(uint32_t length) {
  return length == 0 ? uint64_t{1} << 32 : length;
}

}  // namespace

EquivalenceProjector::EquivalenceProjector(EquivalenceReader equivalences,
                                           uint32_t old_length,
                                           uint32_t new_length)
    : old_length_(old_length), new_length_(new_length) {
  while (std::optional<Equivalence> equivalence =
             equivalences.ReadEquivalence()) {
    equivalences_.push_back(*equivalence);
  }
  std::sort(equivalences_.begin(), equivalences_.end(),
            [](const Equivalence& a, const Equivalence& b) {
              if (a.old_offset != b.old_offset)
                return a.old_offset < b.old_offset;
              if (a.length != b.length)
                return LengthRank(a.length) > LengthRank(b.length);
              return a.new_offset < b.new_offset;
            });

  // Where old ranges overlap, a later, strictly longer entry takes over at its
  // start; otherwise the current entry keeps the overlapped bytes and the
  // others lose their heads.
  const size_t count = equivalences_.size();
  size_t current = 0;
  while (current < count) {
    Equivalence& c = equivalences_[current];
    if (c.length == 0) {
      ++current;
      continue;
    }
    const uint64_t end = uint64_t{c.old_offset} + c.length;
    size_t next = current + 1;
    size_t reaper = count;
    for (; next < count && equivalences_[next].old_offset < end; ++next) {
      if (equivalences_[next].length > c.length) {
        reaper = next;
        break;
      }
    }
    if (reaper != count) {
      c.length = equivalences_[reaper].old_offset - c.old_offset;
      for (size_t i = current + 1; i < reaper; ++i) equivalences_[i].length = 0;
      current = reaper;
      continue;
    }
    for (size_t i = current + 1; i < next; ++i) {
      Equivalence& e = equivalences_[i];
      const uint32_t delta = static_cast<uint32_t>(
          std::min<uint64_t>(end - e.old_offset, e.length));
      e.length -= delta;
      e.old_offset = static_cast<uint32_t>(end);
      e.new_offset += delta;
    }
    ++current;
  }
  std::erase_if(equivalences_,
                [](const Equivalence& e) { return e.length == 0; });
}

void EquivalenceProjector::ProjectAll(std::vector<uint32_t>* targets) const {
  auto entry = equivalences_.begin();
  auto out = targets->begin();
  for (uint32_t target : *targets) {
    while (entry != equivalences_.end() &&
           uint64_t{entry->old_offset} + entry->length <= target) {
      ++entry;
    }
    if (entry != equivalences_.end() && target >= entry->old_offset) {
      *out++ = target - entry->old_offset + entry->new_offset;
    }
  }
  targets->erase(out, targets->end());
}

uint32_t EquivalenceProjector::ProjectOffset(uint32_t x) const {
  if (x >= old_length_) {
    const uint32_t distance = x - old_length_;
    return distance < 0x7FFFFFFFu - new_length_ ? new_length_ + distance
                                                : 0x7FFFFFFEu;
  }
  CHECK(!equivalences_.empty());
  auto next = std::upper_bound(equivalences_.begin(), equivalences_.end(), x,
                               [](uint32_t value, const Equivalence& e) {
                                 return value < e.old_offset;
                               });
  const Equivalence* chosen;
  if (next == equivalences_.begin()) {
    chosen = &*next;
  } else if (next == equivalences_.end()) {
    chosen = &equivalences_.back();
  } else {
    const Equivalence& previous = *std::prev(next);
    const uint64_t previous_end =
        uint64_t{previous.old_offset} + previous.length;
    if (x < previous_end || x - previous_end < next->old_offset - x) {
      chosen = &previous;
    } else {
      chosen = &*next;
    }
  }
  const int64_t projected =
      int64_t{x} - chosen->old_offset + chosen->new_offset;
  const int64_t highest = new_length_ == 0 ? 0 : int64_t{new_length_} - 1;
  return static_cast<uint32_t>(std::clamp<int64_t>(projected, 0, highest));
}

}  // namespace varnick
