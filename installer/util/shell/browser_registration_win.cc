#include "installer/util/shell/browser_registration_win.h"

#include <windows.h>
// shlobj.h needs the types of windows.h.
#include <shlobj.h>

#include <iterator>
#include <string>
#include <utility>

#include "install_modes/install_util.h"
#include "installer/util/registration/browser_shell_texts_win.h"
#include "installer/util/registration/registration_entry.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "kit/win/user_rights.h"

namespace installer {

namespace {

constexpr char kRegisterBrowserSuffixSwitch[] = "register-tresk-browser-suffix";

void Append(RegistrationEntryList* list, RegistrationEntryList* more) {
  list->insert(list->end(), std::make_move_iterator(more->begin()),
               std::make_move_iterator(more->end()));
  more->clear();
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
  const HKEY root = system_level ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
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

}  // namespace installer
