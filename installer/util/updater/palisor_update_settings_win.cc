#include "installer/util/updater/palisor_update_settings_win.h"

#include <windows.h>

#include <string>

#include "install_modes/install_util.h"
#include "installer/util/updater/additional_parameters_win.h"
#include "kit/logging.h"
#include "kit/win/registry_key.h"

namespace installer {

namespace {

constexpr wchar_t kPolicyKeyPath[] =
    L"SOFTWARE\\Policies\\OrvaneSoftware\\Update";
constexpr wchar_t kUpdateDefault[] = L"UpdateDefault";
constexpr wchar_t kCheckPeriod[] = L"AutoUpdateCheckPeriodMinutes";
constexpr DWORD kPolicyCount = 4;
constexpr DWORD kAutomaticUpdates = 1;
// One week; longer periods, and 0, turn automatic checks off.
constexpr DWORD kMaxCheckPeriodMinutes = 60480;

std::wstring AppPolicyName(std::wstring_view app_guid) {
  return L"Update" + std::wstring(app_guid);
}

// Reads a policy DWORD; an out-of-range one is logged and reported as
// unusable through `valid`.
bool ReadPolicy(const kit::RegistryKey& key, const std::wstring& name,
                DWORD* value, bool* valid) {
  if (key.ReadDwordValue(name, value) != ERROR_SUCCESS) return false;
  *valid = *value < kPolicyCount;
  if (!*valid) {
    LOG(WARNING) << "Unexpected update policy override value: " << *value;
  }
  return true;
}

bool ChecksTurnedOff(const kit::RegistryKey& key) {
  DWORD period = 0;
  return key.ReadDwordValue(kCheckPeriod, &period) == ERROR_SUCCESS &&
         (period == 0 || period > kMaxCheckPeriodMinutes);
}

}  // namespace

int32_t ReadUpdatePolicyValue(std::wstring_view app_guid, bool* is_overridden) {
  if (is_overridden) *is_overridden = false;
  kit::RegistryKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, kPolicyKeyPath, KEY_QUERY_VALUE) !=
      ERROR_SUCCESS) {
    return kAutomaticUpdates;
  }
  DWORD value = 0;
  bool valid = false;
  if (ReadPolicy(key, AppPolicyName(app_guid), &value, &valid) && valid) {
    if (is_overridden) *is_overridden = true;
    return static_cast<int32_t>(value);
  }
  if (ReadPolicy(key, kUpdateDefault, &value, &valid) && valid) {
    return static_cast<int32_t>(value);
  }
  return kAutomaticUpdates;
}

bool AutomaticUpdatesEnabled() {
  kit::RegistryKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, kPolicyKeyPath, KEY_QUERY_VALUE) ==
          ERROR_SUCCESS &&
      ChecksTurnedOff(key)) {
    return false;
  }
  return (ReadUpdatePolicyValue(install_modes::GetAppGuid()) & 1) != 0;
}

bool ReenableAutoupdates() {
  kit::RegistryKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, kPolicyKeyPath,
               KEY_SET_VALUE | KEY_QUERY_VALUE) != ERROR_SUCCESS) {
    return AutomaticUpdatesEnabled();
  }
  int needed = 0;
  int done = 0;
  DWORD value = 0;
  bool valid = false;
  const std::wstring app_name = AppPolicyName(install_modes::GetAppGuid());
  const bool app_read = ReadPolicy(key, app_name, &value, &valid);
  // The app's own value of 1 takes precedence over the default, which may
  // then stay whatever it is.
  if (!app_read || value != kAutomaticUpdates) {
    if (app_read) {
      ++needed;
      if (key.WriteDwordValue(app_name, kAutomaticUpdates) == ERROR_SUCCESS) {
        ++done;
      }
    }
    if (ReadPolicy(key, kUpdateDefault, &value, &valid) &&
        value != kAutomaticUpdates) {
      ++needed;
      if (key.DeleteValue(kUpdateDefault) == ERROR_SUCCESS) ++done;
    }
  }
  if (ChecksTurnedOff(key)) {
    ++needed;
    if (key.DeleteValue(kCheckPeriod) == ERROR_SUCCESS) ++done;
  }
  return needed == done;
}

void UpdateInstallStatusForChannel(bool /*system_level*/,
                                   ArchiveType archive_type,
                                   int32_t install_status) {
  AdditionalParameters ap = ReadAdditionalParameters();
  if (SwitchChannelOnIncrementalFailure(archive_type, install_status, ap) &&
      !WriteAdditionalParameters(ap)) {
    PLOG(ERROR) << "Failed to write to application's ClientState key "
                << "ap"
                << " = " << ap.value();
  }
}

}  // namespace installer
