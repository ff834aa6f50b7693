#ifndef INSTALLER_SETUP_STATE_TESTING_SINGLETON_HOLDER_PROCESS_WIN_H_
#define INSTALLER_SETUP_STATE_TESTING_SINGLETON_HOLDER_PROCESS_WIN_H_

// Test support: another setup at work on an install directory, played by the
// singleton holder program in a process of its own.

#include <windows.h>

#include "kit/path_name.h"
#include "kit/win/owned_handle.h"

namespace installer::test_support {

// Starts the holder on `directory` in its mode "stay" (it holds the singleton
// until this process ends or it is terminated) and returns its process once
// it holds the singleton. The handle is invalid when the holder could not be
// started, ended first or did not take the singleton within `wait_ms` (a
// bound on a hang, not a timing check).
kit::OwnedHandle StartStayingSingletonHolder(const kit::PathName& directory,
                                             DWORD wait_ms);

}  // namespace installer::test_support

#endif  // INSTALLER_SETUP_STATE_TESTING_SINGLETON_HOLDER_PROCESS_WIN_H_
