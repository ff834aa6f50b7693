#ifndef INSTALLER_SETUP_UNPACK_UNPACK_ARCHIVE_WIN_H_
#define INSTALLER_SETUP_UNPACK_UNPACK_ARCHIVE_WIN_H_

// Setup's payload, in whichever form it came, turned into the unpacked inner
// archive: the bootstrap installer's resource, an archive named on the
// command line or one lying next to setup, full or a patch against the
// previous version's stored archive.

#include "installer/util/operations/install_status.h"
#include "kit/command_line_args.h"
#include "kit/path_name.h"

namespace installer {

class InstallerState;

// Unpacks the payload that `command_line` names (or that lies beside
// `setup_path`) into `unpack_dir`, records the archive type and the inner
// archive's path on `installer_state` and moves its stage along. On failure
// returns false with `status` set (kInvalidArchive, kUncompressFailed,
// kPatchBaseMissing, kPatchFailed or kFinalUnpackFailed) after writing the
// installer result; a patch file and a partly patched archive are gone then.
// Conflicting source switches are refused before anything is read.
bool UnpackArchive(const kit::PathName& unpack_dir,
                   const kit::PathName& setup_path,
                   const kit::CommandLineArgs& command_line,
                   InstallerState* installer_state, InstallStatus* status);

}  // namespace installer

#endif  // INSTALLER_SETUP_UNPACK_UNPACK_ARCHIVE_WIN_H_
