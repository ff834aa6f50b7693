#include "installer/launchling/updater_report_win.h"

#include "installer/launchling/bounded_text.h"
#include "installer/launchling/registry_access_win.h"

namespace launchling {
namespace {

constexpr wchar_t kFullSuffix[] = L"-full";
constexpr REGSAM kQueryAndSet = KEY_QUERY_VALUE | KEY_SET_VALUE;

bool OpenForReport(const BootstrapConfiguration& configuration,
                   ScopedRegistryKey* key) {
  return OpenClientStateKey(configuration.system_level, configuration.app_guid,
                            kQueryAndSet, key->receive()) == ERROR_SUCCESS;
}

}  // namespace

bool AddFullSuffix(wchar_t* ap) {
  return !EndsWithNoCase(ap, kFullSuffix) &&
         BoundedAppend(ap, kApChars, kFullSuffix);
}

void AppendFullInstallTag(const BootstrapConfiguration& configuration) {
  ScopedRegistryKey key;
  if (!OpenForReport(configuration, &key)) return;
  wchar_t ap[kApChars];
  const LONG status = ReadStringValue(key.get(), L"ap", ap, kApChars);
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return;
  if (AddFullSuffix(ap)) WriteStringValue(key.get(), L"ap", ap);
}

DWORD SuccessExtraCode(DWORD max_attempts) {
  const DWORD retries = max_attempts < 2 ? 0 : max_attempts - 1;
  return 0x30000 + (retries & 0xFFFF);
}

void RecordSetupSuccess(const BootstrapConfiguration& configuration,
                        DWORD max_attempts) {
  ScopedRegistryKey key;
  if (!OpenForReport(configuration, &key)) return;
  WriteDwordValue(key.get(), L"InstallerExtraCode1",
                  SuccessExtraCode(max_attempts));
}

void RecordBootstrapFailure(const BootstrapConfiguration& configuration,
                            ExitResult result) {
  if (result.exit_code == 0) return;
  ScopedRegistryKey key;
  if (!OpenForReport(configuration, &key)) return;
  // `setup`'s own record, when it left one, says more than ours.
  DWORD installer_result = 0;
  if (ReadDwordValue(key.get(), L"InstallerResult", &installer_result) ==
          ERROR_SUCCESS &&
      installer_result != 0) {
    return;
  }
  WriteDwordValue(key.get(), L"InstallerResult", 1);
  WriteDwordValue(key.get(), L"InstallerError", result.exit_code);
  WriteDwordValue(key.get(), L"InstallerExtraCode1", result.extra_code);
}

}  // namespace launchling
