#include "installer/util/shell/default_browser_win.h"

#include <memory>
#include <string_view>

#include "install_modes/install_modes.h"
#include "install_modes/install_util.h"
#include "installer/util/registration/registration_entry.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/registration/registration_suffix_win.h"
#include "installer/util/shell/install_beacon_win.h"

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
