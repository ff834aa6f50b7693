#ifndef INSTALLER_SETUP_LAUNCH_BROWSER_LAUNCH_WIN_H_
#define INSTALLER_SETUP_LAUNCH_BROWSER_LAUNCH_WIN_H_

// Starting the installed browser: after a first install, for the uninstall's
// confirmation, and wherever else setup starts it. An elevated setup never
// hands its rights on to the browser.

#include <windows.h>

#include "kit/command_line_args.h"
#include "kit/path_name.h"
#include "kit/win/owned_handle.h"

namespace installer {

// `kBrowserExe` in `directory`, with the switch "from-installer".
kit::CommandLineArgs GetBrowserLaunchCommand(const kit::PathName& directory);

// The one way setup starts the browser: when the process is elevated (the
// token's facts, kit::GetUserRights), as the shell's user
// (kit::RunDeElevated); otherwise with the default launch options
// (kit::LaunchProcess). ERROR_SUCCESS with the process in `*process`, or the
// Win32 error of the failed start. Logs nothing.
DWORD StartBrowserProcess(const kit::CommandLineArgs& command_line,
                          kit::OwnedHandle* process);

// Starts GetBrowserLaunchCommand(`directory`) and does not wait for it. False
// when `directory` is empty or the browser could not be started.
bool LaunchBrowser(const kit::PathName& directory);

// Starts `kBrowserExe` in `directory` with the switches and arguments of
// `options` (not its program) and waits for it without a time limit; its exit
// code goes to `exit_code` when one is given. False, with an ERROR line, when
// `directory` is empty, the start fails (the start's error is then the
// thread's last error) or the wait fails.
bool LaunchBrowserAndWait(const kit::PathName& directory,
                          const kit::CommandLineArgs& options,
                          DWORD* exit_code);

}  // namespace installer

#endif  // INSTALLER_SETUP_LAUNCH_BROWSER_LAUNCH_WIN_H_
