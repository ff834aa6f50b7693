#ifndef INSTALLER_SETUP_LAUNCH_MACHINE_REGISTRATION_WIN_H_
#define INSTALLER_SETUP_LAUNCH_MACHINE_REGISTRATION_WIN_H_

// The browser's entries on the machine that live outside the install
// transaction: the media-player shim entry, the event-log source of a
// system-level install and the browser's shell registration. Their failures
// never change an install's outcome.

#include <string>

#include "kit/path_name.h"
#include "kit/version_number.h"

namespace installer {

class InstallerState;

// HKLM "Software\Microsoft\MediaPlayer\ShimInclusionList\kestrav.exe".
std::wstring GetMediaPlayerShimKeyPath();

// After an install (and after an upgrade of the operating system): the
// media-player shim key at either level (a failure is only logged), the
// event-log source at system level, and the shell registration of
// `kBrowserExe` in the target directory, as much of it as can be written.
void RegisterInstalledBrowser(const InstallerState& installer_state,
                              const kit::VersionNumber& version);

// HKLM "SYSTEM\CurrentControlSet\Services\EventLog\Application\Kestrav" and
// the running install mode's suffix.
std::wstring GetEventLogProviderKeyPath();

// Makes the event-log source key (native view) with "CategoryCount" 1,
// "TypesSupported" 7 and the three message-file values naming
// "eventlog_provider.dll" in the `version` directory of `install_directory`,
// as one list that is rolled back when it fails. Reports nothing.
void RegisterEventLogProvider(const kit::PathName& install_directory,
                              const kit::VersionNumber& version);

}  // namespace installer

#endif  // INSTALLER_SETUP_LAUNCH_MACHINE_REGISTRATION_WIN_H_
