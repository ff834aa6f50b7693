#ifndef INSTALLER_UTIL_OPERATIONS_ENTERPRISE_TOKENS_WIN_H_
#define INSTALLER_UTIL_OPERATIONS_ENTERPRISE_TOKENS_WIN_H_

// Where an enterprise keeps the tokens that enroll the browser in cloud
// management. The tokens are credentials: nothing here logs one, only the
// paths of their keys.

#include <string>

#include "kit/win/registry_key.h"

namespace installer {

// The enrollment token from the company's policy value
// "SOFTWARE\Policies\nimbrook\CloudManagement" "EnrollmentToken", else from
// the browser's "SOFTWARE\Policies\nimbrook\Kestrav"
// "CloudManagementEnrollmentToken" (HKLM, default view). Empty when neither
// holds one.
std::wstring ReadEnrollmentToken();

// The key of the device-management token and the name of its value.
struct DmTokenKey {
  kit::RegistryKey key;  // Closed when it could not be opened.
  std::wstring value_name;
};

// HKLM "SOFTWARE\nimbrook\Enrollment" (32-bit view), or with
// `browser_location` "SOFTWARE\nimbrook\Kestrav\Enrollment" (64-bit view); the
// value is "dmtoken". `read_only` opens the key for queries; otherwise it is
// created or opened for setting values, and a failure sets the thread's last
// error to the result and logs an ERROR line with the key's path.
DmTokenKey OpenDmTokenKey(bool read_only, bool browser_location);

}  // namespace installer

#endif  // INSTALLER_UTIL_OPERATIONS_ENTERPRISE_TOKENS_WIN_H_
