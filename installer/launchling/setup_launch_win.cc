#include "installer/launchling/setup_launch_win.h"

#include "installer/launchling/bounded_text.h"
#include "installer/launchling/delete_with_retries_win.h"
#include "installer/launchling/registry_access_win.h"
#include "installer/launchling/setup_command_line.h"

namespace launchling {
namespace {

// Where the promotion records the path of the stub the user downloaded.
constexpr wchar_t kPromoKeyPath[] = L"Software\\OrvaneSoftware\\Promo";
constexpr wchar_t kStubInstallerPathValue[] = L"StubInstallerPath";

// The referral code of the downloaded stub's name into `code`
// (kReferralCodeMaxLength + 1); empty when there is none.
void ReadReferralCode(wchar_t* code) {
  code[0] = L'\0';
  wchar_t stub_path[kPathChars];
  if (!ReadRegistryString(HKEY_CURRENT_USER, kPromoKeyPath,
                          kStubInstallerPathValue, stub_path, kPathChars) ||
      !stub_path[0]) {
    return;
  }
  ReferralCodeFromStubName(stub_path, code, kReferralCodeMaxLength + 1);
}

CreateProcessCall g_create_process = &::CreateProcessW;

}  // namespace

ExitResult RunProcessAndWait(const wchar_t* program, wchar_t* command_line,
                             DWORD file_not_found_code,
                             DWORD path_not_found_code, DWORD other_code) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!g_create_process(program, command_line, nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process)) {
    const DWORD error = ::GetLastError();
    // The attributes tell a missing file (all bits set) from one that is
    // there but cannot be started.
    const DWORD attributes = ::GetFileAttributesW(program);
    if (error == ERROR_PATH_NOT_FOUND) return {path_not_found_code, attributes};
    if (error == ERROR_FILE_NOT_FOUND) return {file_not_found_code, attributes};
    return {other_code, error};
  }
  ::CloseHandle(process.hThread);
  ExitResult result = {kWaitForSetupFailed, 0};
  DWORD exit_code = 0;
  if (::WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0) {
    result.extra_code = ::GetLastError();
  } else if (!::GetExitCodeProcess(process.hProcess, &exit_code)) {
    result.extra_code = ::GetLastError();
  } else {
    result = {exit_code, 0};
  }
  ::CloseHandle(process.hProcess);
  return result;
}

ScopedCreateProcessOverride::ScopedCreateProcessOverride(CreateProcessCall call)
    : previous_(g_create_process) {
  g_create_process = call;
}

ScopedCreateProcessOverride::~ScopedCreateProcessOverride() {
  g_create_process = previous_;
}

ExitResult GetPreviousSetupPath(bool system_level, const wchar_t* app_guid,
                                const wchar_t* previous_version,
                                wchar_t* path) {
  path[0] = L'\0';
  ScopedRegistryKey key;
  LONG status = OpenClientStateKey(system_level, app_guid, KEY_QUERY_VALUE,
                                   key.receive());
  if (status != ERROR_SUCCESS) {
    return {kPreviousSetupKeyUnavailable, static_cast<DWORD>(status)};
  }
  wchar_t value[kPathChars];
  status = ReadStringValue(key.get(), L"UninstallString", value, kPathChars);
  if (status != ERROR_SUCCESS) {
    return {kPreviousSetupKeyUnavailable, static_cast<DWORD>(status)};
  }
  if (!ContainsNoCase(value, previous_version)) {
    return {kPreviousSetupNotFound, 0};
  }
  const size_t length = BoundedLength(value, kPathChars);
  if (length >= 2 && value[0] == L'"' && value[length - 1] == L'"') {
    value[length - 1] = L'\0';
    if (!BoundedCopy(path, kPathChars, value + 1)) return {kPathTooLong, 0};
    return {};
  }
  if (!BoundedCopy(path, kPathChars, value)) return {kPathTooLong, 0};
  return {};
}

ExitResult PatchSetupWithPreviousVersion(
    const BootstrapConfiguration& configuration, const wchar_t* patch_path,
    const wchar_t* new_setup_path, DWORD* max_attempts) {
  wchar_t previous_setup[kPathChars];
  ExitResult result =
      GetPreviousSetupPath(configuration.system_level, configuration.app_guid,
                           configuration.previous_version, previous_setup);
  if (!result.succeeded()) return result;
  wchar_t command_line[kCommandLineChars];
  if (!BuildPatchCommandLine(previous_setup, patch_path, new_setup_path,
                             configuration.command_line, command_line,
                             kCommandLineChars)) {
    return {kCommandLineTooLong, 0};
  }
  result = RunProcessAndWait(previous_setup, command_line, kPatchSetupNotFound,
                             kPatchSetupPathNotFound, kPatchSetupLaunchFailed);
  DWORD attempts = 0;
  DeleteWithRetries(patch_path, &attempts);
  if (attempts > *max_attempts) *max_attempts = attempts;
  return result;
}

ExitResult RunSetup(const BootstrapConfiguration& configuration, HMODULE module,
                    const wchar_t* archive_name, const wchar_t* archive_type,
                    const wchar_t* setup_path) {
  wchar_t own_path[kPathChars];
  const DWORD length = ::GetModuleFileNameW(module, own_path, kPathChars);
  if (length == 0 || length >= kPathChars) return {kCommandLineTooLong, 0};
  own_path[length] = L'\0';
  wchar_t setup[kPathChars];
  if (!BoundedCopy(setup, kPathChars, setup_path)) {
    return {kCommandLineTooLong, 0};
  }
  wchar_t referral_code[kReferralCodeMaxLength + 1];
  ReadReferralCode(referral_code);

  SetupCommandLineParts parts;
  parts.setup_path = setup;
  parts.own_path = own_path;
  parts.archive_name = archive_name;
  parts.archive_type = archive_type;
  parts.raw_command_line = configuration.command_line;
  parts.previous_version = configuration.previous_version;
  parts.referral_code = referral_code;
  wchar_t command_line[kCommandLineChars];
  if (!BuildSetupCommandLine(parts, command_line, kCommandLineChars)) {
    return {kCommandLineTooLong, 0};
  }
  return RunProcessAndWait(setup, command_line, kSetupNotFound,
                           kSetupPathNotFound, kSetupLaunchFailed);
}

}  // namespace launchling
