#ifndef INSTALLER_LAUNCHLING_EXIT_RESULT_WIN_H_
#define INSTALLER_LAUNCHLING_EXIT_RESULT_WIN_H_

// The outcome of every step of a bootstrap run, and the exit codes that belong
// to `launchling` itself (every other non-zero exit code is `setup`'s own).

#include <windows.h>

namespace launchling {

// {0, 0} is success. The extra code (a Windows error or another diagnostic
// value) reaches the updater only when the run fails.
struct ExitResult {
  DWORD exit_code = 0;
  DWORD extra_code = 0;

  bool succeeded() const { return exit_code == 0 && extra_code == 0; }
  bool operator==(const ExitResult&) const = default;
};

enum BootstrapExitCode : DWORD {
  // The command line cannot be split into arguments; extra: Windows error.
  kConfigurationFailed = 101,
  // A command line for `setup` or the previous `setup` does not fit 1300
  // characters, or a path does not fit while it is built.
  kCommandLineTooLong = 105,
  // Waiting for a started process or reading its exit code failed; extra:
  // Windows error.
  kWaitForSetupFailed = 107,
  // A path does not fit its 260-character buffer.
  kPathTooLong = 108,
  // Ten attempts to create the temporary directory failed.
  kTempDirCreationFailed = 109,
  // The ClientState key or its "UninstallString" is unreadable; extra: Windows
  // error.
  kPreviousSetupKeyUnavailable = 110,
  // "UninstallString" does not contain the previous version.
  kPreviousSetupNotFound = 111,
  // No archive resource, or a resource error before the archive's type is
  // known; extra: 2 or the resource error.
  kArchiveNotFound = 112,
  // No `setup` resource, a later resource error, or the cabinet expansion
  // failed; extra: 2, the resource error or 0.
  kSetupExtractionFailed = 115,
  // Recording a resource type or writing the `setup` file failed; extra: 112,
  // 1462 or Windows error.
  kResourceWriteFailed = 116,
  // The temporary directory's security descriptor cannot be built; extra:
  // Windows error.
  kTempDirSecurityFailed = 117,
  // An obsolete switch asks for nothing to be done.
  kSkipInstallRequested = 118,
  // Starting the previous `setup` failed: file missing / folder missing
  // (extra: the path's attributes) / otherwise (extra: Windows error).
  kPatchSetupNotFound = 119,
  kPatchSetupPathNotFound = 120,
  kPatchSetupLaunchFailed = 121,
  // The same three for `setup`.
  kSetupNotFound = 122,
  kSetupPathNotFound = 123,
  kSetupLaunchFailed = 124,
};

// Extraction's report that the `setup` resource is a patch to apply to the
// previously installed `setup`. It never leaves the program; its zero exit code
// keeps it out of the failure record, its extra code keeps it apart from
// success.
inline constexpr ExitResult kSetupIsAPatch = {0, 1};

// Fixed buffer sizes in characters, terminating NUL included.
inline constexpr DWORD kPathChars = 260;
inline constexpr DWORD kCommandLineChars = 1300;
inline constexpr DWORD kResourceTypeChars = 3;

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_EXIT_RESULT_WIN_H_
