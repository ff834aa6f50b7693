#include "varnick/address_map.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace varnick {

namespace {

constexpr uint32_t kLastAddress = kAddressLimit - 1;

bool RangesFit(const AddressMapUnit& unit) {
  return unit.offset_begin <= kLastAddress &&
         unit.offset_size <= kAddressLimit - unit.offset_begin &&
         unit.rva_begin <= kLastAddress &&
         unit.rva_size <= kAddressLimit - unit.rva_begin;
}

// Merges units that overlap or touch in RVA with the same offset shift; units
// that overlap in any other way make the map unusable.
AddressMapStatus MergeUnits(std::vector<AddressMapUnit>& units) {
  if (units.size() < 2) return AddressMapStatus::kSuccess;
  std::vector<AddressMapUnit> kept = {units.front()};
  for (size_t i = 1; i < units.size(); ++i) {
    AddressMapUnit& s = kept.back();
    const AddressMapUnit& f = units[i];
    if (s.rva_end() < f.rva_begin) {
      kept.push_back(f);
      continue;
    }
    const bool only_touch = s.rva_end() == f.rva_begin;
    const bool same_shift =
        f.offset_begin >= s.offset_begin &&
        f.offset_begin - s.offset_begin == f.rva_begin - s.rva_begin;
    if (!same_shift) {
      if (!only_touch) return AddressMapStatus::kBadOverlap;
      kept.push_back(f);
      continue;
    }
    const bool tails_disagree =
        (f.has_tail() && f.offset_end() < s.offset_end()) ||
        (s.has_tail() && s.offset_end() < f.offset_end());
    if (tails_disagree) {
      if (!only_touch) return AddressMapStatus::kBadTailOverlap;
      kept.push_back(f);
      continue;
    }
    s.rva_size = std::max(s.rva_size, f.rva_end() - s.rva_begin);
    s.offset_size = std::max(s.offset_size, f.offset_end() - s.offset_begin);
  }
  units = std::move(kept);
  return AddressMapStatus::kSuccess;
}

}  // namespace

AddressMapStatus AddressMap::Build(std::vector<AddressMapUnit> units) {
  for (AddressMapUnit& unit : units) {
    if (!RangesFit(unit)) return AddressMapStatus::kRangeOverflow;
    unit.offset_size = std::min(unit.offset_size, unit.rva_size);
  }
  std::erase_if(units,
                [](const AddressMapUnit& unit) { return unit.rva_size == 0; });
  std::stable_sort(units.begin(), units.end(),
                   [](const AddressMapUnit& a, const AddressMapUnit& b) {
                     return std::tie(a.rva_begin, a.rva_size) <
                            std::tie(b.rva_begin, b.rva_size);
                   });
  units.erase(std::unique(units.begin(), units.end()), units.end());

  if (AddressMapStatus status = MergeUnits(units);
      status != AddressMapStatus::kSuccess) {
    return status;
  }

  // Whether a unit without file bytes that starts where another's bytes start
  // overlaps it depends on which comes first, so ties keep the RVA order: the
  // outcome must not vary with the sort's implementation or the unit count.
  std::stable_sort(units.begin(), units.end(),
                   [](const AddressMapUnit& a, const AddressMapUnit& b) {
                     return a.offset_begin < b.offset_begin;
                   });
  for (size_t i = 1; i < units.size(); ++i) {
    if (units[i - 1].offset_end() > units[i].offset_begin)
      return AddressMapStatus::kBadOverlap;
  }

  uint32_t offset_bound = 0;
  uint32_t rva_bound = 0;
  for (const AddressMapUnit& unit : units) {
    offset_bound = std::max(offset_bound, unit.offset_end());
    rva_bound = std::max(rva_bound, unit.rva_end());
  }
  if (offset_bound > kLastAddress || rva_bound > kAddressLimit - offset_bound)
    return AddressMapStatus::kSyntheticBaseTooLarge;

  units_by_rva_ = units;
  std::sort(units_by_rva_.begin(), units_by_rva_.end(),
            [](const AddressMapUnit& a, const AddressMapUnit& b) {
              return a.rva_begin < b.rva_begin;
            });
  units_by_offset_ = std::move(units);
  synthetic_offset_base_ = offset_bound;
  return AddressMapStatus::kSuccess;
}

const AddressMapUnit* AddressMap::UnitHoldingOffset(uint32_t offset) const {
  auto it =
      std::upper_bound(units_by_offset_.begin(), units_by_offset_.end(), offset,
                       [](uint32_t value, const AddressMapUnit& unit) {
                         return value < unit.offset_begin;
                       });
  if (it == units_by_offset_.begin()) return nullptr;
  --it;
  return offset - it->offset_begin < it->offset_size ? &*it : nullptr;
}

const AddressMapUnit* AddressMap::UnitHoldingRva(uint32_t rva) const {
  auto it = std::upper_bound(units_by_rva_.begin(), units_by_rva_.end(), rva,
                             [](uint32_t value, const AddressMapUnit& unit) {
                               return value < unit.rva_begin;
                             });
  if (it == units_by_rva_.begin()) return nullptr;
  --it;
  return rva - it->rva_begin < it->rva_size ? &*it : nullptr;
}

uint32_t AddressMap::OffsetInUnit(const AddressMapUnit& unit,
                                  uint32_t rva) const {
  const uint32_t delta = rva - unit.rva_begin;
  return delta < unit.offset_size ? unit.offset_begin + delta
                                  : synthetic_offset_base_ + rva;
}

uint32_t AddressMap::RvaFromOffset(uint32_t offset) const {
  if (offset < synthetic_offset_base_) {
    const AddressMapUnit* unit = UnitHoldingOffset(offset);
    return unit ? unit->rva_begin + (offset - unit->offset_begin) : kNoRva;
  }
  const uint32_t rva = offset - synthetic_offset_base_;
  const AddressMapUnit* unit = UnitHoldingRva(rva);
  return unit && rva - unit->rva_begin >= unit->offset_size ? rva : kNoRva;
}

uint32_t AddressMap::OffsetFromRva(uint32_t rva) const {
  const AddressMapUnit* unit = UnitHoldingRva(rva);
  return unit ? OffsetInUnit(*unit, rva) : kNoOffset;
}

uint32_t CachedRvaFromOffset::Lookup(uint32_t offset) {
  if (offset >= map_.synthetic_offset_base()) return map_.RvaFromOffset(offset);
  if (!last_ || offset - last_->offset_begin >= last_->offset_size) {
    const AddressMapUnit* unit = map_.UnitHoldingOffset(offset);
    if (!unit) return kNoRva;
    last_ = unit;
  }
  return last_->rva_begin + (offset - last_->offset_begin);
}

const AddressMapUnit* CachedOffsetFromRva::Find(uint32_t rva) {
  if (last_ && rva - last_->rva_begin < last_->rva_size) return last_;
  const AddressMapUnit* unit = map_.UnitHoldingRva(rva);
  if (unit) last_ = unit;
  return unit;
}

uint32_t CachedOffsetFromRva::Lookup(uint32_t rva) {
  const AddressMapUnit* unit = Find(rva);
  return unit ? map_.OffsetInUnit(*unit, rva) : kNoOffset;
}

bool CachedOffsetFromRva::Covers(uint32_t rva) {
  return rva != kNoRva && Find(rva) != nullptr;
}

}  // namespace varnick
