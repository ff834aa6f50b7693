#ifndef INSTALLER_LAUNCHLING_SETUP_LAUNCH_WIN_H_
#define INSTALLER_LAUNCHLING_SETUP_LAUNCH_WIN_H_

// Starting `setup` from the temporary directory, and before it, when `setup`
// came as a patch, the previously installed `setup` that rebuilds it.

#include <windows.h>

#include "installer/launchling/bootstrap_configuration_win.h"
#include "installer/launchling/exit_result_win.h"

namespace launchling {

// Starts `program` with `command_line` (kCommandLineChars, written to by
// CreateProcessW), without a window and without inherited handles, and waits
// for it without a time limit: {its exit code, 0}. When it cannot start, the
// three codes tell why: a missing file and a missing folder come with the
// path's file attributes (INVALID_FILE_ATTRIBUTES when nothing is there), any
// other failure with its Windows error. A failed wait or exit-code read gives
// {107, Windows error}.
ExitResult RunProcessAndWait(const wchar_t* program, wchar_t* command_line,
                             DWORD file_not_found_code,
                             DWORD path_not_found_code, DWORD other_code);

// CreateProcessW as RunProcessAndWait calls it.
using CreateProcessCall =
    BOOL(WINAPI*)(const wchar_t* program, wchar_t* command_line,
                  SECURITY_ATTRIBUTES* process_attributes,
                  SECURITY_ATTRIBUTES* thread_attributes, BOOL inherit_handles,
                  DWORD flags, void* environment, const wchar_t* directory,
                  STARTUPINFOW* startup, PROCESS_INFORMATION* process);

// Puts `call` in place of CreateProcessW for RunProcessAndWait for the
// scope's lifetime (tests only; not thread-safe).
class ScopedCreateProcessOverride {
 public:
  explicit ScopedCreateProcessOverride(CreateProcessCall call);
  ScopedCreateProcessOverride(const ScopedCreateProcessOverride&) = delete;
  ScopedCreateProcessOverride& operator=(const ScopedCreateProcessOverride&) =
      delete;
  ~ScopedCreateProcessOverride();

 private:
  CreateProcessCall previous_;
};

// The previous `setup`'s path in `path` (kPathChars): the "UninstallString" of
// the ClientState key at the level and of the app GUID given, which must
// contain `previous_version` (without case; any value passes without one),
// with its quotes removed when it has one at each end. {110, error} when the
// key or the value cannot be read, {111, 0} when the version is not in it,
// {108, 0} when the unquoted path cannot be copied.
ExitResult GetPreviousSetupPath(bool system_level, const wchar_t* app_guid,
                                const wchar_t* previous_version, wchar_t* path);

// Runs the previous `setup` to build `new_setup_path` from `patch_path`, with
// `launchling`'s own arguments, then deletes the patch, raising
// `*max_attempts`. {0, 0} when it exited with 0; its exit code otherwise, or
// the failure of finding or starting it (110, 111, 108, 105, 107, 119-121).
ExitResult PatchSetupWithPreviousVersion(
    const BootstrapConfiguration& configuration, const wchar_t* patch_path,
    const wchar_t* new_setup_path, DWORD* max_attempts);

// Starts `setup_path` with the command line that points it at the archive
// resource of `module`'s image and passes on `launchling`'s own arguments,
// the previous version and the referral code of the downloaded stub's name,
// and waits for it: {setup's exit code, 0}, {105, 0} when its command line or
// a path in it does not fit, or a failure to start (107, 122-124).
ExitResult RunSetup(const BootstrapConfiguration& configuration, HMODULE module,
                    const wchar_t* archive_name, const wchar_t* archive_type,
                    const wchar_t* setup_path);

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_SETUP_LAUNCH_WIN_H_
