#ifndef INSTALLER_SETUP_REGISTRATION_REMOVAL_DELETE_REGISTRY_KEY_PRESERVING_WIN_H_
#define INSTALLER_SETUP_REGISTRATION_REMOVAL_DELETE_REGISTRY_KEY_PRESERVING_WIN_H_

// Clearing a registry key while chosen subkeys stay, as the uninstall does
// with the product's per-user key when it deletes the user's profile.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace installer {

// Deletes every subkey of root\`key_path` but those named in `keep`
// (compared ignoring the case of ASCII letters; a name with other characters
// is never kept), then the key itself when nothing stayed, or else all of
// its values. A missing key is silent; every other failure is logged and
// passed over, so what can be deleted is.
void DeleteRegistryKeyPreserving(HKEY root, std::wstring_view key_path,
                                 const std::vector<std::wstring>& keep);

}  // namespace installer

#endif  // INSTALLER_SETUP_REGISTRATION_REMOVAL_DELETE_REGISTRY_KEY_PRESERVING_WIN_H_
