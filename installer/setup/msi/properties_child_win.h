#ifndef INSTALLER_SETUP_MSI_PROPERTIES_CHILD_WIN_H_
#define INSTALLER_SETUP_MSI_PROPERTIES_CHILD_WIN_H_

// The properties child: a setup that an install leaves behind to rewrite a
// Windows Installer package's properties once Windows Installer's own
// transaction, which would write them back, has ended.

#include <windows.h>

#include <cstdint>
#include <string>

#include "kit/win/owned_handle.h"

namespace installer {

// Windows Installer holds it for the length of a transaction.
inline constexpr wchar_t kMsiExecuteMutex[] = L"Global\\_MSIExecute";

// Sets `event` when it holds one, then closes it. A failure other than an
// invalid handle takes a crash report and the process lives on.
void SignalAndCloseEvent(kit::OwnedHandle* event);

// Waits (at real-time priority, so as to win the mutex the moment Windows
// Installer lets go) until no transaction runs, signalling `startup_event`
// first so that the install that started this child goes on at once, then
// overwrites the properties of `product_code`
// (OverwriteMsiInstallerProperties). Without the mutex the update runs at
// once; a failed wait gives Windows Installer 10 seconds' grace. Returns the
// update's Win32 error code.
LONG OverwriteInstallerPropertiesChild(kit::OwnedHandle startup_event,
                                       const std::wstring& product_code,
                                       const std::wstring& display_version,
                                       uint32_t estimated_size);

}  // namespace installer

#endif  // INSTALLER_SETUP_MSI_PROPERTIES_CHILD_WIN_H_
