#ifndef INSTALLER_SETUP_WORK_LIST_DOWNGRADE_VERSION_RULE_H_
#define INSTALLER_SETUP_WORK_LIST_DOWNGRADE_VERSION_RULE_H_

// Whether an install records, keeps or clears the version that a downgrade
// started from, which the outside updater reads to bring the user back up.

#include <optional>

#include "kit/version_number.h"

namespace installer {

enum class DowngradeVersionChange {
  kKeep,           // Nothing to write.
  kRecordCurrent,  // The current version becomes the downgrade version.
  kDelete,         // The recorded downgrade version goes.
};

// `current` is invalid when nothing is installed; `recorded` is the valid
// downgrade version on record, if any. The first downgrade's start is kept
// through later downgrades and updates that stay below it.
DowngradeVersionChange DecideDowngradeVersionChange(
    const kit::VersionNumber& current, const kit::VersionNumber& new_version,
    const std::optional<kit::VersionNumber>& recorded);

}  // namespace installer

#endif  // INSTALLER_SETUP_WORK_LIST_DOWNGRADE_VERSION_RULE_H_
