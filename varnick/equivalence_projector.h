#ifndef VARNICK_EQUIVALENCE_PROJECTOR_H_
#define VARNICK_EQUIVALENCE_PROJECTOR_H_

#include <cstdint>
#include <vector>

#include "varnick/patch_reader.h"

namespace varnick {

// Maps offsets of an old element to the new element through the element's
// equivalences, with overlaps of old ranges resolved so that each old byte is
// covered at most once.
class EquivalenceProjector {
 public:
  EquivalenceProjector(EquivalenceReader equivalences, uint32_t old_length,
                       uint32_t new_length);

  // Projects every target of the ascending list that an equivalence covers and
  // removes the others, in place.
  void ProjectAll(std::vector<uint32_t>* targets) const;

  // The new offset of old offset `x`; targets beyond the old element keep their
  // distance beyond the new element's end. Requires at least one equivalence.
  uint32_t ProjectOffset(uint32_t x) const;

  const std::vector<Equivalence>& equivalences() const { return equivalences_; }

 private:
  std::vector<Equivalence>
      equivalences_;  // Sorted by old offset, none of length 0.
  uint32_t old_length_;
  uint32_t new_length_;
};

}  // namespace varnick

#endif  // VARNICK_EQUIVALENCE_PROJECTOR_H_
