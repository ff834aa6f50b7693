#ifndef INSTALLER_UTIL_OPERATIONS_INSTALLER_RESULT_WIN_H_
#define INSTALLER_UTIL_OPERATIONS_INSTALLER_RESULT_WIN_H_

// The values setup leaves under the updater's keys for the outside updater to
// read: the result of a run, its progress, the EULA consent, and the version
// the updater asks setup to go back to.

#include <cstdint>
#include <optional>
#include <string>

#include "kit/version_number.h"

namespace installer {

class WorkItemList;

// Appends to `list` the items that write the result of a run under
// `state_key` (HKLM when `system_level`, else HKCU; 32-bit view), overwriting
// what is there: the key, "InstallerResult" (0 for a success status, else 1),
// "InstallerError" (the status), "InstallerResultUIString" (the text of
// `message_id`, only when it is not 0) and "InstallerSuccessLaunchCmdLine"
// (only when `launch_command` is given and not empty). The caller makes the
// list best-effort without rollback, so a failed write never fails a run.
void AddInstallerResultItems(bool system_level, const std::wstring& state_key,
                             int32_t status, int32_t message_id,
                             const std::optional<std::wstring>& launch_command,
                             WorkItemList* list);

// Writes the DWORD "InstallerProgress" = `stage` under `key_path` of the
// level's root (32-bit view), creating the key. Failures are ignored: the
// value only feeds a progress display.
void WriteInstallerProgress(bool system_level, const std::wstring& key_path,
                            uint32_t stage);

// Writes the DWORD "eulaaccepted" (1 or 0) under HKLM ClientStateMedium
// (32-bit view), whatever the install level. True when the key could be
// created and the value written.
bool SetEulaAcceptedValue(bool accepted);

// The version in "DowngradeVersion" of ClientState at the install level in
// force, when it holds a valid dotted version.
std::optional<kit::VersionNumber> GetDowngradeVersion();

}  // namespace installer

#endif  // INSTALLER_UTIL_OPERATIONS_INSTALLER_RESULT_WIN_H_
