#include "installer/setup/entry/switch_checks.h"

namespace installer {
namespace {

// Options of the embedded-frame and app-launcher products, which this
// installer no longer carries; a run that asks for them is refused whole.
constexpr const char* kUnsupportedSwitches[] = {
    "ready-mode",
    "ready-mode-opt-in",
    "ready-mode-temp-opt-out",
    "ready-mode-end-temp-opt-out",
    "quick-enable-cf",
    "tresk-frame",
    "migrate-tresk-frame",
    "app-host",
    "app-launcher",
};

}  // namespace

bool InstallModeAllowsRun(const install_modes::InstallMode& mode,
                          bool system_level_requested,
                          const kit::CommandLineArgs& command_line) {
  if (!mode.supports_system_level &&
      (system_level_requested || command_line.HasSwitch("self-destruct") ||
       command_line.HasSwitch("remove-tresk-registration"))) {
    return false;
  }
  return mode.supports_set_as_default_browser ||
         !command_line.HasSwitch("register-tresk-browser");
}

bool HasUnsupportedSwitch(const kit::CommandLineArgs& command_line) {
  for (const char* name : kUnsupportedSwitches) {
    if (command_line.HasSwitch(name)) return true;
  }
  return false;
}

}  // namespace installer
