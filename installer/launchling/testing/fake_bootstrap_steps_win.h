#ifndef INSTALLER_LAUNCHLING_TESTING_FAKE_BOOTSTRAP_STEPS_WIN_H_
#define INSTALLER_LAUNCHLING_TESTING_FAKE_BOOTSTRAP_STEPS_WIN_H_

// Test support: bootstrap steps that do what a test sets and keep a journal of
// their calls, with or without real files behind them.

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "installer/launchling/bootstrap_steps_win.h"
#include "installer/launchling/exit_result_win.h"

namespace launchling::test_support {

class FakeBootstrapSteps final : public BootstrapSteps {
 public:
  // The program's own path; empty fails like an unreadable one, and one of
  // 260 characters or more is cut short as GetModuleFileNameW does.
  std::wstring own_path = L"C:\\Downloads\\launchling.exe";

  // The directory "created"; a failing result creates none.
  std::wstring temp_dir = L"C:\\Downloads\\CR_0A1B2.tmp\\";
  ExitResult temp_dir_result;

  // Extraction: `setup` (or the patch) named `extracted_name` in the
  // directory, or no path when empty; the attempts raise the running maximum.
  ExitResult extract_result;
  std::wstring extracted_name = L"setup.exe";
  std::wstring archive_name = L"TRESK.PACKED.7Z";
  std::wstring archive_type = L"B7";
  DWORD extract_attempts = 1;

  // HoldLaunchFiles fails with this error when it is not 0.
  DWORD hold_error = 0;

  ExitResult patch_result;
  DWORD patch_attempts = 1;
  // With real files: the previous `setup` leaves a (partial) new `setup`.
  bool patch_writes_new_setup = false;

  ExitResult setup_result;
  // Runs inside RunSetup, as `setup` itself would write its own record.
  std::function<void()> while_setup_runs;

  // Without real files, every deletion succeeds with the attempts set here
  // for its path (1 when none is set).
  std::map<std::wstring, DWORD> delete_attempts;

  // Creates the directory and writes the extracted and patched files for real,
  // and deletes through the real DeleteWithRetries.
  bool real_files = false;

  // One line per call: the call's name and its path arguments.
  std::vector<std::wstring> journal;

  DWORD GetModuleFileName(HMODULE module, wchar_t* path, DWORD size) override;
  bool CreateProtectedTempDir(const wchar_t* base_dir, wchar_t* dir,
                              ExitResult* result) override;
  ExitResult ExtractPayloadResources(HMODULE module, const wchar_t* dir,
                                     wchar_t* setup_path, wchar_t* name,
                                     wchar_t* type,
                                     DWORD* max_attempts) override;
  ExitResult PatchSetupWithPreviousVersion(
      const BootstrapConfiguration& configuration, const wchar_t* patch_path,
      const wchar_t* new_setup_path, DWORD* max_attempts) override;
  void TrimWorkingSet() override;
  ExitResult RunSetup(const BootstrapConfiguration& configuration,
                      HMODULE module, const wchar_t* name, const wchar_t* type,
                      const wchar_t* setup_path) override;
  bool DeleteWithRetries(const wchar_t* path, DWORD* attempts) override;
  bool HoldLaunchFiles(const wchar_t* own_path, const wchar_t* temp_dir,
                       DWORD* error) override;
  void ReleaseLaunchFiles() override;
};

}  // namespace launchling::test_support

#endif  // INSTALLER_LAUNCHLING_TESTING_FAKE_BOOTSTRAP_STEPS_WIN_H_
