#ifndef INSTALLER_UTIL_OPERATIONS_CURRENT_DATE_WIN_H_
#define INSTALLER_UTIL_OPERATIONS_CURRENT_DATE_WIN_H_

// Today's date in the form the updater and the uninstall entry record.

#include <string>

namespace installer {

// Today's local date as "yyyyMMdd" in the invariant locale ("20261217").
// Empty, with an ERROR line naming GetDateFormat, when formatting fails.
std::wstring GetCurrentDate();

}  // namespace installer

#endif  // INSTALLER_UTIL_OPERATIONS_CURRENT_DATE_WIN_H_
