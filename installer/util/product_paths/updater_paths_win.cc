#include "installer/util/product_paths/updater_paths_win.h"

#include "kit/logging.h"
#include "kit/win/windows_paths.h"

namespace installer {
namespace {

std::optional<kit::PathName> InUpdaterDirectory(UpdaterScope scope,
                                                const wchar_t* name) {
  std::optional<kit::PathName> directory = GetUpdaterInstallDirectory(scope);
  if (!directory) return std::nullopt;
  return directory->Append(name);
}

}  // namespace

std::optional<kit::PathName> GetUpdaterInstallDirectory(UpdaterScope scope) {
  const int base = scope == UpdaterScope::SYSTEM ? kit::PATH_PROGRAM_FILES_32
                                                 : kit::PATH_LOCAL_APP_DATA;
  kit::PathName directory;
  if (!kit::GetPathLookup().Get(base, &directory)) {
    LOG(ERROR) << "Can't retrieve app data directory.";
    return std::nullopt;
  }
  return directory.Append(L"nimbrook").Append(L"KestravUpdater");
}

std::optional<kit::PathName> GetUpdaterLogFilePath(UpdaterScope scope) {
  return InUpdaterDirectory(scope, L"updater.log");
}

std::optional<kit::PathName> GetUpdaterHistoryLogPath(UpdaterScope scope) {
  return InUpdaterDirectory(scope, L"updater_history.jsonl");
}

}  // namespace installer
