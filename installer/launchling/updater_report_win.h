#ifndef INSTALLER_LAUNCHLING_UPDATER_REPORT_WIN_H_
#define INSTALLER_LAUNCHLING_UPDATER_REPORT_WIN_H_

// What a bootstrap run leaves for the outside updater under the ClientState key
// of its app GUID (32-bit view, HKLM at system level, else HKCU): the "-full"
// tag and the run's outcome. A key that cannot be opened gets nothing.

#include <windows.h>

#include "installer/launchling/bootstrap_configuration_win.h"
#include "installer/launchling/exit_result_win.h"

namespace launchling {

// The characters of the "ap" buffer, its NUL included.
inline constexpr DWORD kApChars = 128;

// Appends "-full" to the "ap" text in `ap` (kApChars characters) unless it ends
// with it already (without case) or the result would not fit. True when the
// text changed.
bool AddFullSuffix(wchar_t* ap);

// Tags "ap" with "-full": a missing value counts as empty; a value that cannot
// be read otherwise stays as it is.
void AppendFullInstallTag(const BootstrapConfiguration& configuration);

// "InstallerExtraCode1" after `setup` succeeded: 0x30000 plus the retries of
// the worst deletion of the run (its attempts minus one, none below two), kept
// to 16 bits.
DWORD SuccessExtraCode(DWORD max_attempts);

// Writes SuccessExtraCode into "InstallerExtraCode1" and touches nothing else.
void RecordSetupSuccess(const BootstrapConfiguration& configuration,
                        DWORD max_attempts);

// For a non-zero exit code, unless `setup` left a non-zero "InstallerResult":
// "InstallerResult" = 1, "InstallerError" = the exit code,
// "InstallerExtraCode1" = the extra code.
void RecordBootstrapFailure(const BootstrapConfiguration& configuration,
                            ExitResult result);

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_UPDATER_REPORT_WIN_H_
