#ifndef INSTALLER_UTIL_PRODUCT_STATE_MSI_PRODUCT_ID_WIN_H_
#define INSTALLER_UTIL_PRODUCT_STATE_MSI_PRODUCT_ID_WIN_H_

// The search of the machine's uninstall entries for the MSI package that
// installed the product, recognised by its display name.

#include <string>
#include <string_view>

namespace installer {

// The product GUID (without braces) of the uninstall entry of
// HKEY_LOCAL_MACHINE whose "DisplayName" equals `display_name` exactly. The
// entry "{`candidate_guid`}" is tried first (64-bit view, then 32-bit;
// not when the candidate holds a backslash);
// then every entry named by a 38-character braced GUID, all of the 64-bit
// view before those of the 32-bit view. Empty when none matches.
std::wstring FindMsiProductId(std::wstring_view display_name,
                              std::wstring_view candidate_guid);

}  // namespace installer

#endif  // INSTALLER_UTIL_PRODUCT_STATE_MSI_PRODUCT_ID_WIN_H_
