#include "installer/launchling/bootstrap_steps_win.h"

#include "installer/launchling/delete_with_retries_win.h"
#include "installer/launchling/payload_resources_win.h"
#include "installer/launchling/protected_temp_dir_win.h"
#include "installer/launchling/setup_launch_win.h"
#include "installer/launchling/temp_dir_system_win.h"

namespace launchling {

DWORD SystemBootstrapSteps::GetModuleFileName(HMODULE module, wchar_t* path,
                                              DWORD size) {
  return ::GetModuleFileNameW(module, path, size);
}

bool SystemBootstrapSteps::CreateProtectedTempDir(const wchar_t* base_dir,
                                                  wchar_t* temp_dir,
                                                  ExitResult* result) {
  SystemTempDirSystem system;
  return launchling::CreateProtectedTempDir(base_dir, temp_dir, result, system);
}

ExitResult SystemBootstrapSteps::ExtractPayloadResources(
    HMODULE module, const wchar_t* temp_dir, wchar_t* setup_path,
    wchar_t* archive_name, wchar_t* archive_type, DWORD* max_attempts) {
  return launchling::ExtractPayloadResources(
      module, temp_dir, setup_path, archive_name, archive_type, max_attempts);
}

ExitResult SystemBootstrapSteps::PatchSetupWithPreviousVersion(
    const BootstrapConfiguration& configuration, const wchar_t* patch_path,
    const wchar_t* new_setup_path, DWORD* max_attempts) {
  return launchling::PatchSetupWithPreviousVersion(
      configuration, patch_path, new_setup_path, max_attempts);
}

ExitResult SystemBootstrapSteps::RunSetup(
    const BootstrapConfiguration& configuration, HMODULE module,
    const wchar_t* archive_name, const wchar_t* archive_type,
    const wchar_t* setup_path) {
  return launchling::RunSetup(configuration, module, archive_name, archive_type,
                              setup_path);
}

void SystemBootstrapSteps::TrimWorkingSet() {
  // Releases the image pages touched while extracting before `setup` runs.
  ::SetProcessWorkingSetSize(::GetCurrentProcess(), static_cast<SIZE_T>(-1),
                             static_cast<SIZE_T>(-1));
}

bool SystemBootstrapSteps::DeleteWithRetries(const wchar_t* path,
                                             DWORD* attempts) {
  return launchling::DeleteWithRetries(path, attempts);
}

bool SystemBootstrapSteps::HoldLaunchFiles(const wchar_t* own_path,
                                           const wchar_t* temp_dir,
                                           DWORD* error) {
  if (launch_files_.Hold(own_path, temp_dir)) return true;
  *error = ::GetLastError();
  return false;
}

void SystemBootstrapSteps::ReleaseLaunchFiles() { launch_files_.Release(); }

}  // namespace launchling
