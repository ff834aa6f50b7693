#ifndef INSTALLER_UTIL_REGISTRATION_REGISTRATION_ENTRY_WIN_H_
#define INSTALLER_UTIL_REGISTRATION_REGISTRATION_ENTRY_WIN_H_

// The registry side of registration entries: writing a list as one
// transaction and telling whether the registry already holds it.

#include <windows.h>

#include <cstdint>

#include "installer/util/registration/registration_entry.h"

namespace installer {

// How the value under `root` compares with `entry`'s data, in the default
// registry view; strings of equal length compare ignoring case in the user's
// default locale. The removal flag plays no part. Never fails: unreadable is
// DoesNotExist.
EntryStatus EntryStatusUnderRoot(const RegistrationEntry& entry, HKEY root);

// Whether the registry holds `entry`'s data, the current user's hive
// deciding whenever it holds anything.
bool EntryExistsInRegistry(const RegistrationEntry& entry, uint32_t look_in);

// Whether `root`'s registry already holds every entry as desired; an empty
// list does.
bool EntriesMatchRegistry(const RegistrationEntryList& list, uint32_t look_in);

// Writes `list` under `root` as one transaction: without best effort a failed
// item rolls every started one back and the result is false; with it the
// failures are passed over and the result is true.
bool AddRegistryEntries(HKEY root, const RegistrationEntryList& list,
                        bool best_effort);

}  // namespace installer

#endif  // INSTALLER_UTIL_REGISTRATION_REGISTRATION_ENTRY_WIN_H_
