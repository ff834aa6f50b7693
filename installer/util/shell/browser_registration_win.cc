#include "installer/util/shell/browser_registration_win.h"

#include <windows.h>
// shlobj.h needs the types of windows.h.
#include <shlobj.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "install_modes/install_level_win.h"
#include "install_modes/install_util.h"
#include "installer/util/operations/elevated_run_win.h"
#include "installer/util/product_paths/install_file_names.h"
#include "installer/util/product_paths/mode_switches.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/registration/browser_shell_texts_win.h"
#include "installer/util/registration/registration_entry_win.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shell/protocol_list.h"
#include "kit/command_line_args.h"
#include "kit/logging.h"
#include "kit/win/file_util.h"
#include "kit/win/registry_key.h"
#include "kit/win/user_rights.h"

namespace installer {

namespace {

constexpr char kRegisterBrowserSwitch[] = "register-tresk-browser";
constexpr char kRegisterBrowserSuffixSwitch[] = "register-tresk-browser-suffix";
constexpr char kRegisterUrlProtocolSwitch[] = "register-url-protocol";
constexpr char kSystemLevelSwitch[] = "system-level";

void Append(RegistrationEntryList* list, RegistrationEntryList* more) {
  list->insert(list->end(), std::make_move_iterator(more->begin()),
               std::make_move_iterator(more->end()));
  more->clear();
}

uint32_t LookIn(bool system_level) {
  return system_level ? kLookInLocalMachine
                      : (kLookInCurrentUser | kLookInLocalMachine);
}

// `kSetupExe` beside the browser, else the installer the updater would run
// to uninstall: the one of the install in place.
bool FindInstallerProgram(const kit::PathName& program,
                          kit::PathName* installer) {
  *installer = program.DirName().Append(kSetupExe);
  if (kit::PathExists(*installer)) return true;
  const kit::RegistryKey client_state(install_modes::GetInstallRootKey(),
                                      GetClientStateKeyPath(),
                                      KEY_QUERY_VALUE | KEY_WOW64_32KEY);
  std::wstring uninstall;
  if (!client_state.Valid() ||
      client_state.ReadValue(L"UninstallString", &uninstall) != ERROR_SUCCESS) {
    LOG(ERROR) << "No installer beside " << program.value()
               << " and no UninstallString in " << GetClientStateKeyPath();
    return false;
  }
  *installer = kit::PathName(uninstall);
  if (kit::PathExists(*installer)) return true;
  LOG(ERROR) << "The installer " << uninstall << " does not exist";
  return false;
}

// Has the installer do the registration with an administrator's rights.
bool RegisterForProtocolsElevated(const kit::PathName& program,
                                  std::wstring_view suffix,
                                  const ProtocolMap& protocols) {
  kit::PathName installer;
  if (!FindInstallerProgram(program, &installer)) return false;
  kit::CommandLineArgs command(installer.value());
  AppendModeSwitches(&command);
  command.AppendSwitch(kSystemLevelSwitch);
  command.AppendSwitch(kRegisterBrowserSwitch, program.value());
  if (!suffix.empty()) {
    command.AppendSwitch(kRegisterBrowserSuffixSwitch, suffix);
  }
  command.AppendSwitch(kRegisterUrlProtocolSwitch, ProtocolListText(protocols));
  DWORD exit_code = 0;
  return ExecuteExeAsAdmin(command, &exit_code) && exit_code == 0;
}

}  // namespace

bool RegisterBrowserWithSuffix(const kit::PathName& program,
                               std::wstring_view suffix, bool best_effort) {
  std::wstring chosen(suffix);
  if (chosen.empty()) {
    const kit::CommandLineArgs& command = GetInstallerCommandLine();
    chosen = command.HasSwitch(kRegisterBrowserSuffixSwitch)
                 ? command.GetSwitchValue(kRegisterBrowserSuffixSwitch)
                 : ChooseRegistrationSuffix(program);
  }
  // The suffix becomes part of key names and may come from a command line.
  if (!IsValidRegistrationSuffix(chosen)) return false;
  BrowserShellTexts texts;
  if (!LoadBrowserShellTexts(&texts)) return false;

  RegistrationEntryList prog_ids;
  RegistrationEntryList app;
  RegistrationEntryList files;
  RegistrationEntryList scheme;
  BuildProgIdRegistrationEntries(program, chosen, texts, &prog_ids);
  BuildAppRegistrationEntries(program, chosen, texts, &app);
  BuildFileAssociationEntries(program, chosen, &files);
  BuildDirectLaunchSchemeEntries(program, &scheme);

  const bool system_level = install_modes::IsSystemInstall();
  const uint32_t look_in = system_level
                               ? kLookInLocalMachine
                               : (kLookInCurrentUser | kLookInLocalMachine);
  if (EntriesMatchRegistry(prog_ids, look_in) &&
      EntriesMatchRegistry(app, look_in) &&
      EntriesMatchRegistry(files, look_in) &&
      EntriesMatchRegistry(scheme, look_in)) {
    return true;
  }
  if (system_level && !kit::GetUserRights().IsUserAnAdmin()) return true;

  RegistrationEntryList first = std::move(prog_ids);
  Append(&first, &files);
  RegistrationEntryList second = std::move(app);
  Append(&second, &scheme);
  const HKEY root = install_modes::RootKeyForLevel(system_level);
  const bool result = AddRegistryEntries(root, first, best_effort) &&
                      AddRegistryEntries(root, second, best_effort);
  ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  return result;
}

bool RegisterBrowserEntries(const kit::PathName& program,
                            std::wstring_view suffix) {
  return RegisterBrowserWithSuffix(program, suffix, false);
}

bool RegisterBrowserEntriesForInstall(const kit::PathName& program) {
  return RegisterBrowserWithSuffix(program, std::wstring_view(), true);
}

bool RegisterBrowserForProtocols(const kit::PathName& program,
                                 std::wstring_view suffix,
                                 const ProtocolMap& protocols,
                                 bool elevate_if_not_admin) {
  // Each protocol names a key under Software\Classes.
  for (const auto& [protocol, prog_id] : protocols) {
    if (!IsUrlScheme(protocol)) {
      LOG(ERROR) << "Refusing to register the protocol " << protocol
                 << ", which is no URL scheme";
      return false;
    }
  }
  const std::wstring chosen =
      suffix.empty() ? ChooseRegistrationSuffix(program) : std::wstring(suffix);
  if (!IsValidRegistrationSuffix(chosen)) return false;
  RegistrationEntryList entries;
  BuildProtocolCapabilityEntries(chosen, protocols, &entries);
  const bool system_level = install_modes::IsSystemInstall();
  if (EntriesMatchRegistry(entries, LookIn(system_level))) return true;

  if (!system_level || kit::GetUserRights().IsUserAnAdmin()) {
    if (!RegisterBrowserWithSuffix(program, chosen, false)) return false;
    for (const auto& [protocol, prog_id] : protocols) {
      entries.push_back(std::make_unique<RegistrationEntry>(
          L"Software\\Classes\\" + protocol, L"URL Protocol", L""));
    }
    return AddRegistryEntries(install_modes::RootKeyForLevel(system_level),
                              entries, false);
  }
  return elevate_if_not_admin &&
         RegisterForProtocolsElevated(program, chosen, protocols);
}

}  // namespace installer
