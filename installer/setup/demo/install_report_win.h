#ifndef INSTALLER_SETUP_DEMO_INSTALL_REPORT_WIN_H_
#define INSTALLER_SETUP_DEMO_INSTALL_REPORT_WIN_H_

// What an install left on the machine, read back through the Windows API and
// written as text a person can read and a script can check: sections headed
// "[name] where", then one "  name = value" line per value, and
// "  name (absent)" for a value asked for by name that is not there.

#include <windows.h>

#include <string>
#include <string_view>

namespace installer {

// The registry values of `type` in `data` as one line: text as stored (the
// NUL ends it), numbers in decimal, a multi-string's parts joined by " | ",
// anything else as hexadecimal bytes.
std::string FormatRegistryValue(DWORD type, const BYTE* data, DWORD size);

// Appends every value of the key at `path` under `root` (in `view`) and of
// every key below it, each named by its path below `path` and a "\" before
// its own name ("(default)" for a key's unnamed value); keys in the order
// the registry lists them. "  (no such key)" when the key cannot be opened.
void AppendKeyTree(HKEY root, std::wstring_view path, REGSAM view,
                   std::string* out);

// The whole report of the install at the level of the process's install
// details: the application and user-data directories, setup's log (as the
// process's switches and preferences place it), the updater's Clients and
// ClientState values, the Uninstall key, the StartMenuInternet registration, at
// system level the Active Setup key and the elevation service's configuration,
// and the browser's shortcuts with their targets and arguments. The install
// details and the path providers must be set up, and COM initialised.
std::string MakeInstallReport();

}  // namespace installer

#endif  // INSTALLER_SETUP_DEMO_INSTALL_REPORT_WIN_H_
