#include "installer/util/preferences/initial_preferences_win.h"

#include "install_modes/environment_win.h"
#include "kit/win/file_util.h"
#include "kit/win/opened_file.h"

namespace installer {

PreferencesFileRead ReadPreferencesFile(const kit::PathName& path,
                                        std::string* contents) {
  if (!kit::PathExists(path)) return PreferencesFileRead::kMissing;
  kit::OpenedFile file(path, kit::OpenedFile::FLAG_OPEN |
                                 kit::OpenedFile::FLAG_READ |
                                 kit::OpenedFile::FLAG_SEQUENTIAL_SCAN);
  if (!file.IsValid()) return PreferencesFileRead::kFailed;
  contents->clear();
  char buffer[64 * 1024];
  for (;;) {
    const int read = file.Read(static_cast<int64_t>(contents->size()), buffer,
                               sizeof(buffer));
    if (read < 0) return PreferencesFileRead::kFailed;
    if (read == 0) return PreferencesFileRead::kRead;
    contents->append(buffer, read);
  }
}

kit::PathName GetInitialPreferencesPath(const kit::PathName& directory,
                                        bool check_readable) {
  const kit::PathName path = directory.Append(L"initial_preferences");
  if (!check_readable || kit::OpenedFile(path, kit::OpenedFile::FLAG_OPEN |
                                                   kit::OpenedFile::FLAG_READ)
                             .IsValid()) {
    return path;
  }
  return directory.Append(L"master_preferences");
}

const InitialPreferences& InitialPreferences::ForCurrentProcess() {
  // Built once, even when first asked for on two threads at once, and kept
  // until the process ends.
  static const InitialPreferences* preferences = [] {
    auto* created = new InitialPreferences();
    created->Initialize(kit::CommandLineArgs::ForCurrentProcess(),
                        &ReadPreferencesFile, [](std::string_view name) {
                          return install_modes::GetEnvironmentStringUtf8(name);
                        });
    return created;
  }();
  return *preferences;
}

}  // namespace installer
