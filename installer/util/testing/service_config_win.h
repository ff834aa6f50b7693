#ifndef INSTALLER_UTIL_TESTING_SERVICE_CONFIG_WIN_H_
#define INSTALLER_UTIL_TESTING_SERVICE_CONFIG_WIN_H_

// Test support: a service's configuration as the system's Service Control
// Manager reports it, for tests that install services for real.

#include <string>

namespace installer::test_support {

// The binary path of the service `name` (QueryServiceConfigW), or
// "(missing)" when there is no such service, or "(no manager)" when the
// Service Control Manager cannot be opened.
std::wstring QueryServiceBinaryPath(const std::wstring& name);

}  // namespace installer::test_support

#endif  // INSTALLER_UTIL_TESTING_SERVICE_CONFIG_WIN_H_
