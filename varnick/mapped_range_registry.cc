#include "varnick/mapped_range_registry.h"

#include <iterator>

#include "kit/logging.h"

namespace varnick {

void MappedRangeRegistry::Register(kit::ConstByteRange range) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(range.data());
  const uintptr_t end = start + range.size();
  CHECK(end >= start);
  auto next = ranges_.lower_bound(start);
  CHECK(next == ranges_.end() || end <= next->first);
  if (next != ranges_.begin()) CHECK(std::prev(next)->second <= start);
  ranges_.emplace(start, end);
}

bool MappedRangeRegistry::Filter(uint32_t exception_code,
                                 uint32_t parameter_count,
                                 const uintptr_t* parameters) {
  status_ = 0;
  is_write_ = false;
  if (exception_code != kInPageError || parameter_count < 3) return false;
  const uintptr_t address = parameters[1];
  auto after = ranges_.upper_bound(address);
  if (after == ranges_.begin()) return false;
  if (address >= std::prev(after)->second) return false;
  status_ = static_cast<uint32_t>(parameters[2]);
  is_write_ = parameters[0] != 0;
  return true;
}

PatchStatus ReportInPageError(const MappedRangeRegistry& registry) {
  LOG(ERROR) << "EXCEPTION_IN_PAGE_ERROR while "
             << (registry.is_write() ? "writing to" : "reading from")
             << " mapped files; NTSTATUS = " << registry.status();
  return registry.status() == MappedRangeRegistry::kDiskFull
             ? PatchStatus::kDiskFull
             : PatchStatus::kIoError;
}

}  // namespace varnick
