#include "vpn/tunnelkeep/service/config_file_win.h"

#include <windows.h>

#include <climits>
#include <cstdint>

#include "kit/logging.h"
#include "kit/win/last_error.h"
#include "kit/win/opened_file.h"
#include "kit/win/owned_handle.h"
#include "kit/win/path_acl.h"
#include "kit/win/protected_directory.h"
#include "vpn/common/vpn_service_storage_win.h"
#include "vpn/common/wireguard_config.h"

namespace vpn {
namespace {

constexpr wchar_t kConfigExtension[] = L".orvane.conf";

}  // namespace

std::wstring AppendConfigExtension(std::wstring_view stem) {
  return std::wstring(stem) + kConfigExtension;
}

bool PrepareConfigDirectory(const kit::PathName& dir) {
  return kit::PrepareProtectedDirectory(dir, kConfigDirectorySddl,
                                        "config directory");
}

bool WriteConfigFile(const kit::PathName& path, std::string_view text) {
  if (text.size() > UINT32_MAX)
    return kit::FailWithLastError(ERROR_FILE_TOO_LARGE);
  kit::OwnedHandle file =
      kit::GetPathAcl().CreateFileWithDescriptor(path, kConfigFileSddl);
  if (!file) return false;
  const DWORD size = static_cast<DWORD>(text.size());
  DWORD written = 0;
  if (!::WriteFile(file.get(), text.data(), size, &written, nullptr)) {
    return false;
  }
  return written == size || kit::FailWithLastError(ERROR_WRITE_FAULT);
}

bool SetConfigFilePermissions(const kit::PathName& path) {
  kit::PathAcl& acl = kit::GetPathAcl();
  kit::OwnedHandle file = acl.OpenForDaclChange(path);
  if (!file) {
    VLOG(1) << "Failed opening path \"" << path.value() << "\" to write DACL";
    return false;
  }
  return acl.SetProtectedDacl(file.get(), kConfigFileSddl);
}

std::optional<std::string> ReadConfigFile(const kit::PathName& path) {
  kit::OpenedFile file(path, kit::OpenedFile::FLAG_OPEN |
                                 kit::OpenedFile::FLAG_READ |
                                 kit::OpenedFile::FLAG_SEQUENTIAL_SCAN);
  if (!file.IsValid()) return std::nullopt;
  const int64_t length = file.GetLength();
  if (length < 0) return std::nullopt;
  if (length > INT_MAX) {
    ::SetLastError(ERROR_FILE_TOO_LARGE);
    return std::nullopt;
  }
  std::string text(static_cast<size_t>(length), '\0');
  if (file.Read(0, text.data(), static_cast<int>(length)) != length) {
    if (::GetLastError() == ERROR_SUCCESS) ::SetLastError(ERROR_READ_FAULT);
    return std::nullopt;
  }
  return text;
}

std::optional<std::string> GetLastUsedConfigWithLanSetting(
    bool allow_lan_traffic) {
  const std::optional<kit::PathName> path = GetLastUsedConfigPath();
  if (!path) {
    VLOG(1) << "No last used config, allow_lan_traffic not applied";
    return std::nullopt;
  }
  const std::optional<std::string> text = ReadConfigFile(*path);
  if (!text) {
    VLOG(1) << "Failed to read last used config, allow_lan_traffic not "
               "applied: "
            << path->value();
    return std::nullopt;
  }
  std::optional<std::string> rewritten =
      ApplyAllowLanTrafficToConfig(*text, allow_lan_traffic);
  if (!rewritten) {
    VLOG(1) << "No AllowedIPs in last used config, allow_lan_traffic not "
               "applied: "
            << path->value();
    return std::nullopt;
  }
  if (*rewritten == *text) return std::nullopt;
  return rewritten;
}

}  // namespace vpn
