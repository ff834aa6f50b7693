#include "installer/setup/crash/installer_crash_reporting_win.h"

#include <windows.h>

#include <memory>
#include <optional>

#include "installer/setup/crash/setup_crash_client_win.h"
#include "installer/util/preferences/installer_log_win.h"
#include "installer/util/product_paths/path_provider_win.h"
#include "installer/util/product_paths/updater_paths_win.h"
#include "kit/crash/crash_reporter_client.h"
#include "kit/logging.h"
#include "kit/path_lookup.h"
#include "kit/win/registry_key.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

constexpr wchar_t kMachineEnvironmentKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// The system's temporary directory, or the machine's own "TEMP".
std::optional<kit::PathName> SystemTempDirectory() {
  kit::PathName dir;
  if (kit::GetPathLookup().Get(kit::PATH_SYSTEM_TEMP, &dir)) return dir;
  const kit::RegistryKey key(HKEY_LOCAL_MACHINE, kMachineEnvironmentKey,
                             KEY_QUERY_VALUE);
  std::wstring temp;
  if (key.Valid() && key.ReadValue(L"TEMP", &temp) == ERROR_SUCCESS &&
      !temp.empty()) {
    return kit::PathName(temp);
  }
  return std::nullopt;
}

// Held for the rest of the process, as crash reporting is; a later call
// (tests) puts its own in place.
std::unique_ptr<kit::ScopedPathOverride>& DumpDirectoryOverride() {
  static auto* holder = new std::unique_ptr<kit::ScopedPathOverride>();
  return *holder;
}

void AddAttachment(const std::optional<kit::PathName>& path,
                   kit::CrashReportingOptions* options) {
  if (path && !path->empty()) options->attachments.push_back(*path);
}

}  // namespace

bool StartInstallerCrashReportingAt(const InitialPreferences& preferences,
                                    bool system_level,
                                    const CrashReportingStarter& start) {
  static SetupCrashClient* client = new SetupCrashClient();
  kit::SetCrashReporterClient(client);

  if (system_level) {
    const std::optional<kit::PathName> temp = SystemTempDirectory();
    if (!temp) {
      LOG(ERROR) << "No system temporary directory: crash reporting is off";
      return false;
    }
    const kit::PathName dumps = temp->Append(L"Crashpad");
    DumpDirectoryOverride().reset();
    DumpDirectoryOverride() = std::make_unique<kit::ScopedPathOverride>(
        kit::GetPathLookup(), PATH_CRASH_DUMPS, dumps);
    if (!kit::CreateCrashDumpDirectory(dumps)) return false;
  }

  kit::CrashReportingOptions options;
  options.process_type = kInstallerProcessType;
  AddAttachment(GetInstallerLogPath(preferences), &options);
  const UpdaterScope scope =
      system_level ? UpdaterScope::SYSTEM : UpdaterScope::USER;
  AddAttachment(GetUpdaterLogFilePath(scope), &options);
  AddAttachment(GetUpdaterHistoryLogPath(scope), &options);
  return start(options);
}

void StartInstallerCrashReporting(const InitialPreferences& preferences,
                                  const InstallerState& state) {
  StartInstallerCrashReportingAt(preferences, state.IsSystemLevel(),
                                 &kit::StartCrashReporting);
}

}  // namespace installer
