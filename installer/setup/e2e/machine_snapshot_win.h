#ifndef INSTALLER_SETUP_E2E_MACHINE_SNAPSHOT_WIN_H_
#define INSTALLER_SETUP_E2E_MACHINE_SNAPSHOT_WIN_H_

// One canonical text of everything an install can touch, taken before and
// after a run and compared line by line: HKCU, HKLM\Software in both views,
// the event log's sources, the service table, the operations pending until
// reboot, and the file trees under the user profile, Program Files, ProgramData
// and the public profile.

#include <string>
#include <vector>

namespace installer::e2e {

// Sorted lines; each names one key, value, service, pending operation, file
// or directory before " = " and gives its data after it:
//   HKCU\<key>                  HKCU\<key> [<value>] = <data>
//   HKLM64\Software\<key> ...   HKLM32\Software\<key> ...
//   HKLM64\SYSTEM\CurrentControlSet\Services\EventLog\<key> ...
//   service <name> = image=<path> start=<type>
//   pending <source> -> <destination>
//   dir <area>\<path> = attr=..
//   file <area>\<path> = size=.. attr=.. sha256=..
// where <area> is "Profile", "ProgramFiles", "ProgramFilesX86",
// "ProgramData" or "Public" (the all-users desktop's parent).
std::vector<std::string> TakeMachineSnapshot();

// How a snapshot names the file or directory at `path` ("Profile\AppData"),
// without the "file " or "dir " in front; empty when it lies outside the
// snapshot's trees.
std::string SnapshotNameOf(const std::wstring& path);

}  // namespace installer::e2e

#endif  // INSTALLER_SETUP_E2E_MACHINE_SNAPSHOT_WIN_H_
