#ifndef VPN_TUNNELKEEP_SERVICE_CONFIG_FILE_WIN_H_
#define VPN_TUNNELKEEP_SERVICE_CONFIG_FILE_WIN_H_

// The WireGuard configuration files of the tunnel service and the tunnel
// process, which hold the private key: written into directories that only
// SYSTEM and Administrators can write, each file created with its locked-down
// access list already in place, and the last used one read back for a
// reconnect. Every security step goes through kit::GetPathAcl().

#include <optional>
#include <string>
#include <string_view>

#include "kit/path_name.h"

namespace vpn {

// A directory of the configuration tree: SYSTEM and Administrators in full
// control, handed down to what is made inside, nothing inherited from above.
inline constexpr wchar_t kConfigDirectorySddl[] =
    L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
// A configuration file: LocalSystem may read, write and delete it, the
// Administrators group only delete it; nothing else, nothing inherited.
inline constexpr wchar_t kConfigFileSddl[] = L"D:P(A;;GRGWSD;;;SY)(A;;SD;;;BA)";

// `stem` followed by ".orvane.conf".
std::wstring AppendConfigExtension(std::wstring_view stem);

// Makes `dir` a directory of the configuration tree: created with
// kConfigDirectorySddl when missing. One that exists counts only when it is a
// directory itself (not a link or any other reparse point) owned by
// LocalSystem or the Administrators group, as a directory another user
// planted is not; its DACL is then made kConfigDirectorySddl's, so that no
// entry inherited by an older tree stays. False, after a log line and with the
// last error telling why (ERROR_ACCESS_DENIED for a reparse point,
// ERROR_DIRECTORY for a file, ERROR_INVALID_OWNER for another owner), when
// any of it cannot be done.
bool PrepareConfigDirectory(const kit::PathName& dir);

// Creates the new file `path` with kConfigFileSddl and writes `text` to it
// whole. False, with the last error, when the file exists or cannot be
// created or written (a partly written file is left for the caller to
// remove with its directory).
bool WriteConfigFile(const kit::PathName& path, std::string_view text);

// Applies kConfigFileSddl's DACL, protected, through a handle of the file
// itself (never a link's target). Logs "Failed opening path "<path>" to write
// DACL" when the file cannot be opened for it.
bool SetConfigFilePermissions(const kit::PathName& path);

// The file's whole text; none (with the last error) when it cannot be read.
std::optional<std::string> ReadConfigFile(const kit::PathName& path);

// The last used configuration ("ConfigPath") with its AllowedIPs made those
// of `allow_lan_traffic`; none, after a log line, when there is no stored
// path, its file cannot be read or has no AllowedIPs line, and also when the
// file already has the wanted setting (it is reused as it is).
std::optional<std::string> GetLastUsedConfigWithLanSetting(
    bool allow_lan_traffic);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_SERVICE_CONFIG_FILE_WIN_H_
