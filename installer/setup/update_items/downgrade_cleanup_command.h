#ifndef INSTALLER_SETUP_UPDATE_ITEMS_DOWNGRADE_CLEANUP_COMMAND_H_
#define INSTALLER_SETUP_UPDATE_ITEMS_DOWNGRADE_CLEANUP_COMMAND_H_

// Filling the downgrade clean-up command template that an installed version
// left in the registry with the version being installed and the operation.

#include <string>
#include <string_view>

namespace installer {

// `command_template` with "$1" replaced by `version` and "$2" by `operation`
// (the kit's placeholder syntax: "$$" is one "$"). Empty unless the template
// holds exactly one "$1" and one "$2", so that a template that would run
// without the version or the operation, or with one of them twice, is never
// run.
std::wstring FormatDowngradeCleanupCommand(std::wstring_view command_template,
                                           std::wstring_view version,
                                           std::wstring_view operation);

}  // namespace installer

#endif  // INSTALLER_SETUP_UPDATE_ITEMS_DOWNGRADE_CLEANUP_COMMAND_H_
