#include "installer/setup/unpack/archive_version_win.h"

#include "kit/logging.h"
#include "kit/string_conversions.h"
#include "kit/win/directory_walker.h"

namespace installer {

std::optional<kit::VersionNumber> GetVersionFromArchiveDir(
    const kit::PathName& directory) {
  VLOG(1) << "Looking for Tresk version folder under " << directory.value();
  kit::VersionNumber best("0.0.0.0");
  bool found = false;
  kit::DirectoryWalker walker(directory, /*recursive=*/false,
                              kit::DirectoryWalker::DIRECTORIES);
  for (kit::PathName entry = walker.Next(); !entry.empty();
       entry = walker.Next()) {
    const std::wstring name = entry.BaseName().value();
    VLOG(1) << "directory found: " << name;
    // A name with letters outside ASCII never parses as a version.
    const kit::VersionNumber version(kit::WideToUTF8(name));
    if (version.IsValid() && version > best) {
      best = version;
      found = true;
    }
  }
  if (!found) return std::nullopt;
  return best;
}

}  // namespace installer
