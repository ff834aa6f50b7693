#include "installer/util/registration/registration_suffix_win.h"

#include <windows.h>

#include <utility>

#include "install_modes/install_util.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/work_items/program_path_matcher_win.h"
#include "kit/logging.h"
#include "kit/win/registry_key.h"
#include "kit/win/user_sid.h"

namespace installer {

namespace {

constexpr char kRegisterBrowserSuffixSwitch[] = "register-tresk-browser-suffix";
// A user name is at most 256 characters (UNLEN) and its NUL.
constexpr DWORD kUserNameBufferLength = 257;

const kit::CommandLineArgs* g_command_line_override = nullptr;

std::wstring MakeNewStyleSuffix() {
  std::wstring sid;
  if (!kit::GetCurrentUserSidString(&sid)) {
    LOG(FATAL) << "The process token's user SID cannot be read";
  }
  return NewStyleSuffixFromSid(sid);
}

bool ReadOpenCommand(HKEY root, const std::wstring& key_path,
                     std::wstring* command) {
  const kit::RegistryKey key(root, key_path, KEY_QUERY_VALUE);
  return key.Valid() && key.ReadValue(L"", command) == ERROR_SUCCESS;
}

}  // namespace

bool GetOldStyleUserSuffix(std::wstring* suffix) {
  wchar_t name[kUserNameBufferLength];
  DWORD length = kUserNameBufferLength;
  // The count includes the NUL, so a name has a count of at least 2.
  if (!::GetUserNameW(name, &length) || length < 2) {
    PLOG(ERROR) << "GetUserNameW";
    return false;
  }
  *suffix = L".";
  suffix->append(name, length - 1);
  return true;
}

bool GetNewStyleUserSuffix(std::wstring* suffix) {
  static const std::wstring new_style = MakeNewStyleSuffix();
  *suffix = new_style;
  return true;
}

bool IsBrowserRegisteredWithSuffix(const kit::PathName& program,
                                   std::wstring_view suffix,
                                   RegistrationCheck check) {
  const std::wstring key_path =
      (check == RegistrationCheck::ProgId
           ? L"Software\\Classes\\" + GetBrowserProgId(suffix)
           : GetStartMenuInternetKeyPath(suffix)) +
      L"\\shell\\open\\command";
  const ProgramPathMatcher matcher(program);
  std::wstring command;
  if (check != RegistrationCheck::ShellMachineOnly &&
      ReadOpenCommand(HKEY_CURRENT_USER, key_path, &command)) {
    return matcher.Evaluate(command);
  }
  return ReadOpenCommand(HKEY_LOCAL_MACHINE, key_path, &command) &&
         matcher.Evaluate(command);
}

bool QuickIsBrowserRegistered(const kit::PathName& program,
                              std::wstring_view suffix) {
  return IsBrowserRegisteredWithSuffix(program, suffix,
                                       RegistrationCheck::ShellMachineOnly);
}

std::wstring GetBrowserRegistrationSuffix(const kit::PathName& program) {
  if (install_modes::IsSystemInstall()) return std::wstring();
  std::wstring new_style;
  GetNewStyleUserSuffix(&new_style);
  if (IsBrowserRegisteredWithSuffix(program, new_style,
                                    RegistrationCheck::ProgId)) {
    return new_style;
  }
  std::wstring old_style;
  if (GetOldStyleUserSuffix(&old_style) &&
      IsBrowserRegisteredWithSuffix(program, old_style,
                                    RegistrationCheck::ProgId)) {
    return old_style;
  }
  if (IsBrowserRegisteredWithSuffix(program, L"", RegistrationCheck::ProgId)) {
    return std::wstring();
  }
  return new_style;
}

std::wstring ChooseRegistrationSuffix(const kit::PathName& program) {
  if (install_modes::IsSystemInstall()) return std::wstring();
  if (IsBrowserRegisteredWithSuffix(program, L"", RegistrationCheck::Shell)) {
    return std::wstring();
  }
  std::wstring old_style;
  if (GetOldStyleUserSuffix(&old_style) &&
      IsBrowserRegisteredWithSuffix(program, old_style,
                                    RegistrationCheck::Shell)) {
    return old_style;
  }
  std::wstring new_style;
  GetNewStyleUserSuffix(&new_style);
  return new_style;
}

bool GetBrowserAppUserModelId(bool per_user, std::wstring* id) {
  std::wstring app_id = install_modes::GetBaseAppId();
  const kit::CommandLineArgs& command = GetInstallerCommandLine();
  if (command.HasSwitch(kRegisterBrowserSuffixSwitch)) {
    const std::wstring suffix =
        command.GetSwitchValue(kRegisterBrowserSuffixSwitch);
    if (!IsValidRegistrationSuffix(suffix)) return false;
    app_id.append(suffix);
  } else if (per_user) {
    std::wstring suffix;
    GetNewStyleUserSuffix(&suffix);
    app_id.append(suffix);
  }
  *id = ShortenAppUserModelId(app_id, kMaxAppUserModelIdLength);
  return true;
}

const kit::CommandLineArgs& GetInstallerCommandLine() {
  if (g_command_line_override) return *g_command_line_override;
  static const kit::CommandLineArgs process_command =
      kit::CommandLineArgs::ForCurrentProcess();
  return process_command;
}

ScopedInstallerCommandLineOverride::ScopedInstallerCommandLineOverride(
    kit::CommandLineArgs command)
    : command_(std::move(command)), previous_(g_command_line_override) {
  g_command_line_override = &command_;
}

ScopedInstallerCommandLineOverride::~ScopedInstallerCommandLineOverride() {
  g_command_line_override = previous_;
}

}  // namespace installer
