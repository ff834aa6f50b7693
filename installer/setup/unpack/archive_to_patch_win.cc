#include "installer/setup/unpack/archive_to_patch_win.h"

#include <optional>

#include "installer/setup/state/installer_state_win.h"
#include "installer/setup/unpack/archive_version_win.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_state/installation_state_win.h"
#include "kit/win/file_util.h"

namespace installer {
namespace {

// The stored inner archive of `version`, when it is there.
kit::PathName StoredArchiveOf(const InstallerState& installer_state,
                              const kit::VersionNumber& version) {
  const kit::PathName archive =
      installer_state.VersionInstallerDir(version).Append(kPayloadArchive);
  return kit::PathExists(archive) ? archive : kit::PathName();
}

}  // namespace

kit::PathName FindArchiveToPatch(const InstallationState& installation_state,
                                 const InstallerState& installer_state,
                                 const kit::VersionNumber& previous_version) {
  // The updater names the version its patch was made against; another base
  // could only fail the patch's checksum.
  if (previous_version.IsValid())
    return StoredArchiveOf(installer_state, previous_version);

  kit::PathName archive;
  const ProductState* product =
      installation_state.GetProductState(installer_state.IsSystemLevel());
  if (product != nullptr && product->version())
    archive = StoredArchiveOf(installer_state, *product->version());
  if (archive.empty()) {
    if (const std::optional<kit::VersionNumber> highest =
            GetVersionFromArchiveDir(installer_state.target_path())) {
      archive = StoredArchiveOf(installer_state, *highest);
    }
  }
  return archive;
}

}  // namespace installer
