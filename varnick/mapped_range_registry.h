#ifndef VARNICK_MAPPED_RANGE_REGISTRY_H_
#define VARNICK_MAPPED_RANGE_REGISTRY_H_

#include <cstdint>
#include <map>

#include "kit/byte_cursor.h"
#include "varnick/patch_status.h"

namespace varnick {

// The memory ranges of the mapped patch, old and new files during one apply,
// and the decision whether a fault belongs to them: an in-page error inside a
// registered range is the file's I/O failure and becomes a status; any other
// fault is not ours.
class MappedRangeRegistry {
 public:
  static constexpr uint32_t kInPageError =
      0xC0000006;                                    // EXCEPTION_IN_PAGE_ERROR
  static constexpr uint32_t kDiskFull = 0xC000007F;  // STATUS_DISK_FULL

  // Adds [start, start + size). A range that wraps around or overlaps a
  // registered one is a broken invariant that ends the process.
  void Register(kit::ConstByteRange range);

  // Accepts an in-page error (with at least 3 parameters: read/write flag,
  // address, NTSTATUS) whose address lies in a registered range and records its
  // status and write flag.
  bool Filter(uint32_t exception_code, uint32_t parameter_count,
              const uintptr_t* parameters);

  uint32_t status() const { return status_; }
  bool is_write() const { return is_write_; }

 private:
  std::map<uintptr_t, uintptr_t> ranges_;  // start -> end
  uint32_t status_ = 0;
  bool is_write_ = false;
};

// Logs the in-page error the registry accepted last and names its status:
// kDiskFull for a full disk, kIoError otherwise.
PatchStatus ReportInPageError(const MappedRangeRegistry& registry);

}  // namespace varnick

#endif  // VARNICK_MAPPED_RANGE_REGISTRY_H_
