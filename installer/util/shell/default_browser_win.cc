#include "installer/util/shell/default_browser_win.h"

#include <memory>
#include <string_view>

#include "install_modes/install_modes.h"
#include "install_modes/install_util.h"
#include "installer/util/product_paths/product_registry_paths.h"
#include "installer/util/registration/registration_entry_win.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shell/browser_registration_win.h"
#include "installer/util/shell/default_apps_settings_win.h"
#include "installer/util/shell/install_beacon_win.h"
#include "kit/logging.h"
#include "kit/win/windows_version.h"

namespace installer {

namespace {

// Another mode's ProgId is its prefix alone or followed by a registration
// suffix, which starts with "."; "KstrvHTMLx" is not "KstrvHTML"'s.
bool IsProgIdOf(std::wstring_view answer, std::wstring_view prefix) {
  return answer.starts_with(prefix) &&
         (answer.size() == prefix.size() || answer[prefix.size()] == L'.');
}

bool BelongsToOtherMode(std::wstring_view answer, bool is_pdf) {
  const install_modes::InstallMode& running = install_modes::GetInstallMode();
  for (const install_modes::InstallMode& mode : install_modes::kInstallModes) {
    if (mode.index == running.index) continue;
    if (IsProgIdOf(answer, mode.browser_prog_id_prefix) ||
        (is_pdf && IsProgIdOf(answer, mode.pdf_prog_id_prefix))) {
      return true;
    }
  }
  return false;
}

// What made the browser the default before Windows let only the user choose,
// still read by programs that look for the default browser themselves.
void WriteLegacyDefaultEntries(const kit::PathName& program) {
  const std::wstring suffix = GetBrowserRegistrationSuffix(program);
  const std::wstring prog_id = GetBrowserProgId(suffix);
  RegistrationEntryList entries;
  for (const wchar_t* extension : kDefaultFileExtensions) {
    entries.push_back(std::make_unique<RegistrationEntry>(
        std::wstring(L"Software\\Classes\\") + extension, prog_id));
  }
  const std::wstring icon =
      BuildIconPath(program.value(), install_modes::GetAppIconResourceIndex());
  const std::wstring command = GetShellOpenCommand(program);
  for (const wchar_t* protocol : kBrowserProtocols) {
    BuildProtocolEntries(protocol, icon, command, &entries);
  }
  entries.push_back(std::make_unique<RegistrationEntry>(
      L"Software\\Clients\\StartMenuInternet",
      install_modes::GetBaseAppName() + suffix));
  if (!AddRegistryEntries(HKEY_CURRENT_USER, entries, false)) {
    LOG(ERROR) << "Could not make Tresk default browser (XP/current user).";
  }
}

void UpdateBeacon(const wchar_t* name, InstallBeacon::Kind kind) {
  InstallBeacon beacon(kind, InstallBeacon::Scope::PerUser);
  beacon.Initialize(name);
  beacon.Update();
}

void RemoveBeacon(const wchar_t* name, InstallBeacon::Kind kind) {
  InstallBeacon beacon(kind, InstallBeacon::Scope::PerUser);
  beacon.Initialize(name);
  beacon.Remove();
}

}  // namespace

DefaultBrowserState ProbeDefaultHandlerState(
    const kit::PathName& program, std::span<const wchar_t* const> names,
    AssociationKind kind) {
  const std::unique_ptr<AssociationRegistration> registration =
      GetAssociationRegistrationApi().Create();
  if (!registration) return DefaultBrowserState::Undetermined;
  const std::wstring suffix = GetBrowserRegistrationSuffix(program);
  const std::wstring browser_prog_id = GetBrowserProgId(suffix);
  const std::wstring pdf_prog_id = GetPdfProgId(suffix);
  bool other_mode = false;
  for (const wchar_t* name : names) {
    std::wstring answer;
    if (FAILED(registration->QueryCurrentDefault(name, kind, &answer))) {
      return DefaultBrowserState::NotDefault;
    }
    const bool is_pdf = kind == AssociationKind::FileExtension &&
                        std::wstring_view(name) == L".pdf";
    if (answer == browser_prog_id || (is_pdf && answer == pdf_prog_id)) {
      continue;
    }
    if (!BelongsToOtherMode(answer, is_pdf)) {
      return DefaultBrowserState::NotDefault;
    }
    other_mode = true;
  }
  return other_mode ? DefaultBrowserState::OtherModeIsDefault
                    : DefaultBrowserState::IsDefault;
}

DefaultBrowserState QueryDefaultBrowserState(const kit::PathName& program) {
  const DefaultBrowserState state = ProbeDefaultHandlerState(
      program, kBrowserProtocols, AssociationKind::UrlProtocol);
  UpdateDefaultBrowserBeaconsFor(state);
  return state;
}

DefaultBrowserState UpdateDefaultBrowserBeacons(const kit::PathName& program) {
  return QueryDefaultBrowserState(program);
}

bool MakeDefaultBrowser(const kit::PathName& program) {
  if (!install_modes::SupportsSetAsDefaultBrowser()) return false;
  if (!RegisterBrowserWithSuffix(program, std::wstring_view(), false)) {
    return false;
  }
  // The ProgIds to look for are those of the registration just made for
  // `program`, whose suffix an older registration in place may have decided;
  // the installer's own path need not be registered at all.
  if (QueryDefaultBrowserState(program) == DefaultBrowserState::IsDefault) {
    WriteLegacyDefaultEntries(program);
    return true;
  }
  if (kit::GetWindowsVersion() >= kit::WindowsVersion::kWin11 &&
      OpenDefaultAppsSettingsForApp(GetRegisteredAppName(program),
                                    !install_modes::IsSystemInstall())) {
    return true;
  }
  return OpenDefaultAppsPageForProtocol(L"http");
}

std::wstring GetRegisteredAppName(const kit::PathName& program) {
  return install_modes::GetBaseAppName() +
         GetBrowserRegistrationSuffix(program);
}

void UpdateDefaultBrowserBeaconsFor(DefaultBrowserState state) {
  switch (state) {
    case DefaultBrowserState::IsDefault:
    case DefaultBrowserState::OtherModeIsDefault:
      UpdateBeacon(kLastWasDefaultBeacon, InstallBeacon::Kind::Last);
      RemoveBeacon(kFirstNotDefaultBeacon, InstallBeacon::Kind::First);
      return;
    case DefaultBrowserState::NotDefault:
      UpdateBeacon(kFirstNotDefaultBeacon, InstallBeacon::Kind::First);
      return;
    case DefaultBrowserState::Undetermined:
      return;
  }
}

}  // namespace installer
