#include "installer/setup/work_list/downgrade_version_rule.h"

namespace installer {

DowngradeVersionChange DecideDowngradeVersionChange(
    const kit::VersionNumber& current, const kit::VersionNumber& new_version,
    const std::optional<kit::VersionNumber>& recorded) {
  if (current.IsValid() && new_version < current) {
    return recorded ? DowngradeVersionChange::kKeep
                    : DowngradeVersionChange::kRecordCurrent;
  }
  if (!current.IsValid() || !recorded || new_version >= *recorded) {
    return DowngradeVersionChange::kDelete;
  }
  return DowngradeVersionChange::kKeep;
}

}  // namespace installer
