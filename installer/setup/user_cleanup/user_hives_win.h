#ifndef INSTALLER_SETUP_USER_CLEANUP_USER_HIVES_WIN_H_
#define INSTALLER_SETUP_USER_CLEANUP_USER_HIVES_WIN_H_

// A walk over the registry hive of every local user profile, for clean-ups
// that must also reach users who are not logged on.

#include <functional>
#include <string>

#include "kit/win/registry_key.h"

namespace installer {

// Called once per user with the SID as text and a key on the root of that
// user's hive, open with full access; returns false to end the walk.
using UserHiveCallback =
    std::function<bool(const std::wstring& sid, kit::RegistryKey* hive)>;

// Runs `callback` for every profile under HKLM's ProfileList: on the hive
// loaded under HKEY_USERS when the user is logged on, otherwise on the
// profile's "ntuser.dat" mounted for the call under a random direct subkey of
// HKEY_LOCAL_MACHINE (through the hive loader in use). Each user's failure is
// logged and the walk goes on; a hive mounted here is taken down again before
// the next user or the walk's end, whatever the callback returned. The
// backup and restore privileges are on for the walk when the token allows.
void VisitUserHives(const UserHiveCallback& callback);

}  // namespace installer

#endif  // INSTALLER_SETUP_USER_CLEANUP_USER_HIVES_WIN_H_
