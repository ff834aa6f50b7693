#include "installer/launchling/testing/fake_bootstrap_steps_win.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "installer/launchling/delete_with_retries_win.h"

namespace launchling::test_support {
namespace {

void CopyOut(const std::wstring& text, wchar_t* buffer, size_t size) {
  const size_t length = std::min(text.size(), size - 1);
  text.copy(buffer, length);
  buffer[length] = L'\0';
}

void WriteFile(const std::wstring& path, const char* content) {
  std::ofstream(std::filesystem::path(path), std::ios::binary) << content;
}

void RaiseMaximum(DWORD attempts, DWORD* max_attempts) {
  if (attempts > *max_attempts) *max_attempts = attempts;
}

}  // namespace

DWORD FakeBootstrapSteps::GetModuleFileName(HMODULE module, wchar_t* path,
                                            DWORD size) {
  journal.push_back(L"GetModuleFileName");
  if (own_path.empty()) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  CopyOut(own_path, path, size);
  return own_path.size() >= size ? size : static_cast<DWORD>(own_path.size());
}

bool FakeBootstrapSteps::CreateProtectedTempDir(const wchar_t* base_dir,
                                                wchar_t* dir,
                                                ExitResult* result) {
  journal.push_back(std::wstring(L"CreateProtectedTempDir ") + base_dir);
  *result = temp_dir_result;
  if (!temp_dir_result.succeeded()) return false;
  if (real_files) ::CreateDirectoryW(temp_dir.c_str(), nullptr);
  CopyOut(temp_dir, dir, kPathChars);
  return true;
}

ExitResult FakeBootstrapSteps::ExtractPayloadResources(
    HMODULE module, const wchar_t* dir, wchar_t* setup_path, wchar_t* name,
    wchar_t* type, DWORD* max_attempts) {
  journal.push_back(std::wstring(L"ExtractPayloadResources ") + dir);
  const std::wstring path =
      extracted_name.empty() ? L"" : std::wstring(dir) + extracted_name;
  CopyOut(path, setup_path, kPathChars);
  CopyOut(archive_name, name, kPathChars);
  CopyOut(archive_type, type, kResourceTypeChars);
  if (real_files && !path.empty()) WriteFile(path, "extracted");
  RaiseMaximum(extract_attempts, max_attempts);
  return extract_result;
}

ExitResult FakeBootstrapSteps::PatchSetupWithPreviousVersion(
    const BootstrapConfiguration& configuration, const wchar_t* patch_path,
    const wchar_t* new_setup_path, DWORD* max_attempts) {
  journal.push_back(std::wstring(L"PatchSetupWithPreviousVersion ") +
                    patch_path + L" " + new_setup_path);
  if (real_files && patch_writes_new_setup) WriteFile(new_setup_path, "new");
  RaiseMaximum(patch_attempts, max_attempts);
  return patch_result;
}

void FakeBootstrapSteps::TrimWorkingSet() {
  journal.push_back(L"TrimWorkingSet");
}

ExitResult FakeBootstrapSteps::RunSetup(
    const BootstrapConfiguration& configuration, HMODULE module,
    const wchar_t* name, const wchar_t* type, const wchar_t* setup_path) {
  journal.push_back(std::wstring(L"RunSetup ") + setup_path + L" " + name +
                    L" " + type);
  if (while_setup_runs) while_setup_runs();
  return setup_result;
}

bool FakeBootstrapSteps::DeleteWithRetries(const wchar_t* path,
                                           DWORD* attempts) {
  journal.push_back(std::wstring(L"DeleteWithRetries ") + path);
  if (real_files) return launchling::DeleteWithRetries(path, attempts);
  const auto set = delete_attempts.find(path);
  *attempts = set == delete_attempts.end() ? 1 : set->second;
  return true;
}

bool FakeBootstrapSteps::HoldLaunchFiles(const wchar_t* own_path,
                                         const wchar_t* temp_dir,
                                         DWORD* error) {
  journal.push_back(std::wstring(L"HoldLaunchFiles ") + own_path + L" " +
                    temp_dir);
  *error = hold_error;
  return hold_error == 0;
}

void FakeBootstrapSteps::ReleaseLaunchFiles() {
  journal.push_back(L"ReleaseLaunchFiles");
}

}  // namespace launchling::test_support
