#ifndef INSTALLER_SETUP_APP_RUNTIME_TRIGGER_INSTALLATION_WIN_H_
#define INSTALLER_SETUP_APP_RUNTIME_TRIGGER_INSTALLATION_WIN_H_

// The request that follows a successful install: the Store is asked for
// the Windows App Runtime, and a package dependency ties it to the new
// version directory.

#include "installer/setup/app_runtime/app_runtime_installer_win.h"
#include "kit/path_name.h"
#include "kit/task/tick_clock.h"

namespace installer {

// On Windows 11 24H2 and later only: asks the Store to install the runtime,
// for all users when `system_level`, and waits at most `wait` for the
// Store's word that the install started; the install itself goes on
// without setup. Failures are logged and counted in the
// "Setup.Install.WinAppRuntime." histograms, never reported: the install
// that called is not its concern. Blocks the calling thread, which has COM
// initialised.
void TriggerInstallation(AppRuntimeInstaller& installer, bool system_level,
                         const kit::PathName& version_dir, kit::TimeDelta wait);

// The same through the system's Store, waiting ten seconds.
void TriggerInstallation(bool system_level, const kit::PathName& version_dir);

}  // namespace installer

#endif  // INSTALLER_SETUP_APP_RUNTIME_TRIGGER_INSTALLATION_WIN_H_
