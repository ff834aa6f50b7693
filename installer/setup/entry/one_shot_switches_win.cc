#include "installer/setup/entry/one_shot_switches_win.h"

#include "installer/setup/entry/eula_switch_win.h"
#include "installer/setup/state/install_status.h"
#include "installer/util/updater/palisor_update_settings_win.h"

namespace installer {
namespace {

struct OneShotSwitch {
  const char* name;
  int (*run)(const OneShotContext& context);
};

int ShowEula(const OneShotContext& context) {
  return ShowEulaDialog(context.command_line.GetSwitchValue("show-eula"));
}

int ReenableAutoUpdates(const OneShotContext&) {
  return ReenableAutoupdates() ? kAutoUpdatesReenabled
                               : kAutoUpdatesReenableFailed;
}

// The order is the precedence: with several switches only the first acts.
constexpr OneShotSwitch kOneShotSwitches[] = {
    {"show-eula", &ShowEula},
    {"reenable-autoupdates", &ReenableAutoUpdates},
};

}  // namespace

std::optional<int> RunOneShotSwitch(const OneShotContext& context) {
  for (const OneShotSwitch& one_shot : kOneShotSwitches) {
    if (context.command_line.HasSwitch(one_shot.name))
      return one_shot.run(context);
  }
  return std::nullopt;
}

}  // namespace installer
