#include "installer/setup/entry/one_shot_switches_win.h"

#include "installer/setup/entry/eula_switch_win.h"
#include "installer/setup/state/install_status.h"
#include "installer/setup/update_items/downgrade_cleanup_win.h"
#include "installer/setup/update_items/system_tracing_win.h"
#include "installer/util/updater/palisor_update_settings_win.h"
#include "kit/logging.h"
#include "kit/string_conversions.h"

namespace installer {
namespace {

struct OneShotSwitch {
  const char* name;
  int (*run)(const OneShotContext& context);
};

int ShowEula(const OneShotContext& context) {
  return ShowEulaDialog(context.command_line.GetSwitchValue("show-eula"));
}

int CleanupForDowngrade(const OneShotContext& context) {
  const std::string operation = context.command_line.GetSwitchValueASCII(
      "cleanup-for-downgrade-operation");
  if (operation != "cleanup" && operation != "revert") {
    LOG(ERROR) << "Ignoring \""
               << kit::WideToUTF8(context.command_line.ToString())
               << "\" because of invalid \"operation\" argument.";
    return kInvalidDowngradeOperation;
  }
  return HandleDowngradeCleanupSwitch(
      context.command_line.GetSwitchValueASCII("cleanup-for-downgrade-version"),
      operation == "revert");
}

int EnableTracing(const OneShotContext& context) {
  return EnableSystemTracing(context.command_line, context.setup_path,
                             context.installer_state, context.current_version);
}

int DisableTracing(const OneShotContext& context) {
  return DisableSystemTracing(context.command_line, context.installer_state,
                              context.current_version);
}

int ReenableAutoUpdates(const OneShotContext&) {
  return ReenableAutoupdates() ? kAutoUpdatesReenabled
                               : kAutoUpdatesReenableFailed;
}

// The order is the precedence: with several switches only the first acts.
constexpr OneShotSwitch kOneShotSwitches[] = {
    {"show-eula", &ShowEula},
    {"cleanup-for-downgrade-version", &CleanupForDowngrade},
    {"reenable-autoupdates", &ReenableAutoUpdates},
    {"enable-system-tracing", &EnableTracing},
    {"disable-system-tracing", &DisableTracing},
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
