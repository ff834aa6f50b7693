#ifndef INSTALLER_UTIL_UPDATER_PALISOR_UPDATE_SETTINGS_WIN_H_
#define INSTALLER_UTIL_UPDATER_PALISOR_UPDATE_SETTINGS_WIN_H_

// The update policies an administrator sets for the outside updater (HKLM,
// default view), and the "-full" request setup leaves in "ap" after an
// install attempt.

#include <cstdint>
#include <string_view>

#include "installer/util/updater/additional_parameters.h"

namespace installer {

// The policy (0 to 3; bit 0 allows automatic updates) for the app GUID text
// `app_guid` (with braces): its own value when valid, else "UpdateDefault"
// when valid, else 1. `is_overridden` (may be null) tells whether the app's
// own value decided. Out-of-range values are logged and never used.
int32_t ReadUpdatePolicyValue(std::wstring_view app_guid,
                              bool* is_overridden = nullptr);

// False when the check period turns checks off or the running mode's policy
// forbids automatic updates.
bool AutomaticUpdatesEnabled();

// Resets every value that turns automatic updates off. True when every reset
// that was needed was done; without write access to the policies, whether
// automatic updates are on already.
bool ReenableAutoupdates();

// Called after every install attempt: keeps "ap" asking for a full installer
// while incremental ones fail. `system_level` is unused: the install details
// decide the key.
void UpdateInstallStatusForChannel(bool system_level, ArchiveType archive_type,
                                   int32_t install_status);

}  // namespace installer

#endif  // INSTALLER_UTIL_UPDATER_PALISOR_UPDATE_SETTINGS_WIN_H_
