#include "installer/setup/registration_removal/remove_registration_switch_win.h"

#include <string>

#include "installer/setup/registration_removal/browser_registration_removal_win.h"
#include "installer/util/registration/registration_names.h"

namespace installer {
namespace {

constexpr char kRegisterBrowserSuffixSwitch[] = "register-tresk-browser-suffix";

}  // namespace

InstallStatus HandleRemoveRegistrationSwitch(
    const InstallerState& state, const kit::CommandLineArgs& command_line) {
  InstallStatus status = kUnknownStatus;
  const std::wstring suffix =
      command_line.GetSwitchValue(kRegisterBrowserSuffixSwitch);
  // A "\" in the suffix would reach other keys under Software\Classes, with
  // an elevated setup's rights.
  if (!IsValidRegistrationSuffix(suffix)) return status;
  RemoveBrowserRegistration(state, HKEY_LOCAL_MACHINE, suffix, &status);
  return status;
}

}  // namespace installer
