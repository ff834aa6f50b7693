#ifndef INSTALLER_UTIL_OPERATIONS_INSTALL_IDENTITY_WIN_H_
#define INSTALLER_UTIL_OPERATIONS_INSTALL_IDENTITY_WIN_H_

// Facts of the running install that setup's work items ask for: its level and
// the registry key of its toast activator class.

#include <string>

namespace installer {

// "Software\Classes\CLSID\" and the mode's toast activator class id in braces.
std::wstring GetClsidRegistryPath();

// The install details' system-level flag, negated, for conditions that hold
// for user-level installs only.
bool IsNotSystemInstall();

}  // namespace installer

#endif  // INSTALLER_UTIL_OPERATIONS_INSTALL_IDENTITY_WIN_H_
