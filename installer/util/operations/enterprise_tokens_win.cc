#include "installer/util/operations/enterprise_tokens_win.h"

#include <windows.h>

#include "install_modes/install_details.h"
#include "install_modes/install_util.h"
#include "kit/logging.h"

namespace installer {
namespace {

constexpr wchar_t kCompanyDirectory[] = L"nimbrook";

// "nimbrook\Kestrav", without the mode's install suffix: every channel shares
// the enterprise's settings.
std::wstring BrowserDirectory() {
  std::wstring directory;
  install_modes::AppendProductSubdirectory(install_modes::GetInstallMode(),
                                           /*include_suffix=*/false,
                                           &directory);
  return directory;
}

}  // namespace

std::wstring ReadEnrollmentToken() {
  const struct {
    std::wstring key_path;
    const wchar_t* value_name;
  } locations[] = {
      {std::wstring(L"SOFTWARE\\Policies\\") + kCompanyDirectory +
           L"\\CloudManagement",
       L"EnrollmentToken"},
      {L"SOFTWARE\\Policies\\" + BrowserDirectory(),
       L"CloudManagementEnrollmentToken"},
  };
  for (const auto& location : locations) {
    const kit::RegistryKey key(HKEY_LOCAL_MACHINE, location.key_path,
                               KEY_QUERY_VALUE);
    std::wstring token;
    if (key.Valid() &&
        key.ReadValue(location.value_name, &token) == ERROR_SUCCESS) {
      return token;
    }
  }
  return std::wstring();
}

DmTokenKey OpenDmTokenKey(bool read_only, bool browser_location) {
  const std::wstring key_path =
      L"SOFTWARE\\" +
      (browser_location ? BrowserDirectory() : kCompanyDirectory) +
      L"\\Enrollment";
  const REGSAM view = browser_location ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
  DmTokenKey result{kit::RegistryKey(), L"dmtoken"};
  if (read_only) {
    result.key.Open(HKEY_LOCAL_MACHINE, key_path, KEY_QUERY_VALUE | view);
    return result;
  }
  const LONG error =
      result.key.Create(HKEY_LOCAL_MACHINE, key_path, KEY_SET_VALUE | view);
  if (error != ERROR_SUCCESS) {
    ::SetLastError(static_cast<DWORD>(error));
    PLOG(ERROR) << "Failed to create/open registry key HKLM\\" << key_path
                << " for writing";
  }
  return result;
}

}  // namespace installer
