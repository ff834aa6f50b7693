#ifndef INSTALLER_LAUNCHLING_BOOTSTRAP_STEPS_WIN_H_
#define INSTALLER_LAUNCHLING_BOOTSTRAP_STEPS_WIN_H_

// The steps of a bootstrap run that reach beyond its configuration and its
// registry record (its own path, the temporary directory, the payload, the
// processes it starts, the files it holds while they run, its deletions), so
// that the order of the run and what
// each outcome leaves behind are tested without them.

#include <windows.h>

#include "installer/launchling/bootstrap_configuration_win.h"
#include "installer/launchling/exit_result_win.h"
#include "installer/launchling/launch_file_lock_win.h"

namespace launchling {

// Path and name buffers hold kPathChars characters, the archive type
// kResourceTypeChars; a running maximum of deletion attempts is only raised.
class BootstrapSteps {
 public:
  // GetModuleFileNameW: the length copied, `size` when the path was cut short,
  // 0 on failure.
  virtual DWORD GetModuleFileName(HMODULE module, wchar_t* path,
                                  DWORD size) = 0;
  // CreateProtectedTempDir: true with the new directory's path (ending with a
  // backslash) in `temp_dir` and {0, 0} in `*result`; false with {108, 0},
  // {109, 0} or {117, Windows error}, having created nothing.
  virtual bool CreateProtectedTempDir(const wchar_t* base_dir,
                                      wchar_t* temp_dir,
                                      ExitResult* result) = 0;
  // ExtractPayloadResources: writes `setup` (or a patch for it) into
  // `temp_dir` and names the payload archive resource. {0, 0},
  // kSetupIsAPatch, or a failure; `setup_path` may name a file even then.
  virtual ExitResult ExtractPayloadResources(
      HMODULE module, const wchar_t* temp_dir, wchar_t* setup_path,
      wchar_t* archive_name, wchar_t* archive_type, DWORD* max_attempts) = 0;
  // PatchSetupWithPreviousVersion: the previously installed `setup` builds
  // `new_setup_path` from `patch_path`. {0, 0} when it ran and exited with 0.
  virtual ExitResult PatchSetupWithPreviousVersion(
      const BootstrapConfiguration& configuration, const wchar_t* patch_path,
      const wchar_t* new_setup_path, DWORD* max_attempts) = 0;
  // SetProcessWorkingSetSize of the current process with both sizes -1.
  virtual void TrimWorkingSet() = 0;
  // RunSetup: starts `setup` and waits for it. {setup's exit code, 0} when it
  // ran, else a failure of this program.
  virtual ExitResult RunSetup(const BootstrapConfiguration& configuration,
                              HMODULE module, const wchar_t* archive_name,
                              const wchar_t* archive_type,
                              const wchar_t* setup_path) = 0;
  // DeleteWithRetries.
  virtual bool DeleteWithRetries(const wchar_t* path, DWORD* attempts) = 0;
  // LaunchFileLock::Hold on the program's own file and the temporary
  // directory: false, holding nothing, with the Windows error in `*error`.
  virtual bool HoldLaunchFiles(const wchar_t* own_path, const wchar_t* temp_dir,
                               DWORD* error) = 0;
  // LaunchFileLock::Release.
  virtual void ReleaseLaunchFiles() = 0;

 protected:
  ~BootstrapSteps() = default;
};

// The steps as the shipped program takes them.
class SystemBootstrapSteps final : public BootstrapSteps {
 public:
  DWORD GetModuleFileName(HMODULE module, wchar_t* path, DWORD size) override;
  bool CreateProtectedTempDir(const wchar_t* base_dir, wchar_t* temp_dir,
                              ExitResult* result) override;
  ExitResult ExtractPayloadResources(HMODULE module, const wchar_t* temp_dir,
                                     wchar_t* setup_path, wchar_t* archive_name,
                                     wchar_t* archive_type,
                                     DWORD* max_attempts) override;
  ExitResult PatchSetupWithPreviousVersion(
      const BootstrapConfiguration& configuration, const wchar_t* patch_path,
      const wchar_t* new_setup_path, DWORD* max_attempts) override;
  void TrimWorkingSet() override;
  ExitResult RunSetup(const BootstrapConfiguration& configuration,
                      HMODULE module, const wchar_t* archive_name,
                      const wchar_t* archive_type,
                      const wchar_t* setup_path) override;
  bool DeleteWithRetries(const wchar_t* path, DWORD* attempts) override;
  bool HoldLaunchFiles(const wchar_t* own_path, const wchar_t* temp_dir,
                       DWORD* error) override;
  void ReleaseLaunchFiles() override;

 private:
  LaunchFileLock launch_files_;
};

}  // namespace launchling

#endif  // INSTALLER_LAUNCHLING_BOOTSTRAP_STEPS_WIN_H_
