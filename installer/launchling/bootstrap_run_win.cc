#include "installer/launchling/bootstrap_run_win.h"

#include "installer/launchling/bootstrap_configuration_win.h"
#include "installer/launchling/bounded_text.h"
#include "installer/launchling/updater_report_win.h"

namespace launchling {
namespace {

// The program's own path and its directory, up to and including its last
// backslash; false when the path cannot be read whole or holds no backslash.
bool ReadOwnPath(BootstrapSteps& steps, HMODULE module, wchar_t* own_path,
                 wchar_t* base_dir) {
  const DWORD length = steps.GetModuleFileName(module, own_path, kPathChars);
  if (length == 0 || length >= kPathChars) return false;
  own_path[length] = L'\0';
  const wchar_t* name = AfterLastBackslash(own_path);
  if (name == own_path) return false;
  BoundedCopy(base_dir, kPathChars, own_path);
  base_dir[name - own_path] = L'\0';
  return true;
}

// Deletes `path` when one is named and raises the running maximum of attempts.
void DeleteAndCount(BootstrapSteps& steps, const wchar_t* path,
                    DWORD* max_attempts) {
  if (!path[0]) return;
  DWORD attempts = 0;
  steps.DeleteWithRetries(path, &attempts);
  if (attempts > *max_attempts) *max_attempts = attempts;
}

// The extracted `setup` is a patch: the previously installed `setup` builds
// the new one beside it. The patch moves to `patch_path`; `setup_path` becomes
// the new `setup`'s path whatever the outcome, so that the cleanup also
// removes a partial file the previous `setup` may have left.
ExitResult BuildSetupFromPatch(const BootstrapConfiguration& configuration,
                               BootstrapSteps& steps, const wchar_t* temp_dir,
                               wchar_t* setup_path, wchar_t* patch_path,
                               DWORD* max_attempts) {
  BoundedCopy(patch_path, kPathChars, setup_path);
  if (!BoundedCopy(setup_path, kPathChars, temp_dir) ||
      !BoundedAppend(setup_path, kPathChars, L"setup.exe")) {
    setup_path[0] = L'\0';
    return {kPathTooLong, 0};
  }
  return steps.PatchSetupWithPreviousVersion(configuration, patch_path,
                                             setup_path, max_attempts);
}

}  // namespace

ExitResult RunBootstrap(HMODULE module, const wchar_t* command_line,
                        BootstrapSteps& steps) {
  BootstrapConfiguration configuration;
  if (!configuration.Initialize(module, command_line)) {
    return {kConfigurationFailed, ::GetLastError()};
  }
  if (configuration.skip_install) return {kSkipInstallRequested, 0};

  wchar_t own_path[kPathChars];
  wchar_t base_dir[kPathChars];
  if (!ReadOwnPath(steps, module, own_path, base_dir)) {
    return {kPathTooLong, 0};
  }
  wchar_t temp_dir[kPathChars];
  ExitResult result;
  if (!steps.CreateProtectedTempDir(base_dir, temp_dir, &result)) {
    return result;
  }

  AppendFullInstallTag(configuration);

  // From here until `setup` has exited, neither this program's file, which
  // `setup` reads the payload from, nor the directory that `setup` is written
  // into and runs from can be renamed and replaced under them.
  DWORD hold_error = 0;
  const bool held = steps.HoldLaunchFiles(own_path, temp_dir, &hold_error);

  DWORD max_attempts = 0;
  wchar_t setup_path[kPathChars];
  wchar_t patch_path[kPathChars];
  wchar_t archive_name[kPathChars];
  wchar_t archive_type[kResourceTypeChars];
  setup_path[0] = patch_path[0] = archive_name[0] = archive_type[0] = L'\0';
  if (!held) {
    result = {kSetupLaunchFailed, hold_error};
  } else {
    result = steps.ExtractPayloadResources(module, temp_dir, setup_path,
                                           archive_name, archive_type,
                                           &max_attempts);
    if (result == kSetupIsAPatch) {
      result = BuildSetupFromPatch(configuration, steps, temp_dir, setup_path,
                                   patch_path, &max_attempts);
    }
  }

  steps.TrimWorkingSet();

  bool setup_succeeded = false;
  if (result.succeeded()) {
    result = steps.RunSetup(configuration, module, archive_name, archive_type,
                            setup_path);
    setup_succeeded = result.exit_code == 0;
  }
  // The directory can only go once its handle is closed.
  if (held) steps.ReleaseLaunchFiles();

  if (configuration.cleanup) {
    DeleteAndCount(steps, patch_path, &max_attempts);
    DeleteAndCount(steps, setup_path, &max_attempts);
    DeleteAndCount(steps, temp_dir, &max_attempts);
  }

  if (setup_succeeded) {
    RecordSetupSuccess(configuration, max_attempts);
  } else {
    RecordBootstrapFailure(configuration, result);
  }
  return result;
}

}  // namespace launchling
