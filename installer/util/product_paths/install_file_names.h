#ifndef INSTALLER_UTIL_PRODUCT_PATHS_INSTALL_FILE_NAMES_H_
#define INSTALLER_UTIL_PRODUCT_PATHS_INSTALL_FILE_NAMES_H_

// The names of the files in an install folder, the same in every mode. The
// updater, the shell and older installs find the browser and the installer by
// these names, so none of them ever changes.

namespace installer {

// The browser's program in the target directory.
inline constexpr wchar_t kBrowserExe[] = L"kestrav.exe";
// An update made while the browser runs leaves the new program under this
// name until the old one exits; the swap moves the old one aside under the
// other name.
inline constexpr wchar_t kNewBrowserExe[] = L"new_tresk.exe";
inline constexpr wchar_t kOldBrowserExe[] = L"old_tresk.exe";

// The proxy program beside the browser, and its names during that swap.
inline constexpr wchar_t kProxyExe[] = L"tresk_proxy.exe";
inline constexpr wchar_t kNewProxyExe[] = L"new_tresk_proxy.exe";
inline constexpr wchar_t kOldProxyExe[] = L"old_tresk_proxy.exe";

// Setup itself, kept in each version's "Installer" directory.
inline constexpr wchar_t kSetupExe[] = L"setup.exe";
// The program Active Setup runs at each user's logon.
inline constexpr wchar_t kActiveSetupExe[] = L"trskstp.exe";

// The payload archive, kept beside setup for the next update's patch, and the
// compressed archive that holds it in a full installer.
inline constexpr wchar_t kPayloadArchive[] = L"tresk.7z";
inline constexpr wchar_t kPackedPayloadArchive[] = L"tresk.packed.7z";

}  // namespace installer

#endif  // INSTALLER_UTIL_PRODUCT_PATHS_INSTALL_FILE_NAMES_H_
