#ifndef INSTALLER_SETUP_USER_CLEANUP_ACTIVE_SETUP_CLEANUP_WIN_H_
#define INSTALLER_SETUP_USER_CLEANUP_ACTIVE_SETUP_CLEANUP_WIN_H_

// Removal of a system-level install's Active Setup registration: the
// machine's key and the copies Windows leaves in every user's hive.

#include <string>
#include <vector>

#include "kit/win/registry_key.h"

namespace installer {

class InstallerState;

// At system level, deletes the Active Setup key of the running mode from
// HKLM, then its native and "Wow6432Node" copies from every user's hive
// (VisitUserHives). A user-level state has no Active Setup entry and touches
// nothing. Failures are logged; none stops the clean-up.
void UninstallActiveSetupEntries(const InstallerState& installer_state);

// The per-user step: deletes each of `key_paths`, in order, with everything
// below it from `hive`. A missing key is silent; any other failure is an
// ERROR line naming `sid` and the path. Always true, so that the walk goes on
// to the next user.
bool DeleteUserHiveKeysCallback(const std::vector<std::wstring>& key_paths,
                                const std::wstring& sid,
                                kit::RegistryKey* hive);

}  // namespace installer

#endif  // INSTALLER_SETUP_USER_CLEANUP_ACTIVE_SETUP_CLEANUP_WIN_H_
