#include "installer/setup/entry/setup_install_details_win.h"

#include <optional>
#include <string>
#include <utility>

#include "install_modes/channel.h"
#include "install_modes/install_details_win.h"
#include "install_modes/install_modes.h"

namespace installer {
namespace {

// The switches that choose a mode other than stable, in the order they are
// tested, with the row each one selects.
constexpr std::pair<const char*, size_t> kModeSwitches[] = {
    {"tresk-beta", install_modes::kBetaIndex},
    {"tresk-dev", install_modes::kDevIndex},
    {"tresk-sxs", install_modes::kNightlyIndex},
};

const install_modes::InstallMode& SelectMode(
    const kit::CommandLineArgs& command_line) {
  for (const auto& [name, index] : kModeSwitches) {
    if (command_line.HasSwitch(name))
      return install_modes::kInstallModes[index];
  }
  return install_modes::kInstallModes[install_modes::kStableIndex];
}

}  // namespace

std::unique_ptr<install_modes::InstallDetails> MakeSetupInstallDetails(
    const kit::CommandLineArgs& command_line,
    const InitialPreferences& preferences) {
  const install_modes::InstallMode& mode = SelectMode(command_line);
  const bool system_level = preferences.IsSystemLevel();
  std::optional<std::wstring> channel_value;
  if (command_line.HasSwitch("channel"))
    channel_value = command_line.GetSwitchValue("channel");

  std::wstring ap;
  std::wstring cohort_name;
  const install_modes::DetermineChannelResult channel =
      install_modes::DetermineChannel(
          mode, system_level, channel_value ? channel_value->c_str() : nullptr,
          &ap, &cohort_name);

  auto details = std::make_unique<install_modes::InstallDetails>();
  details->set_mode(&mode);
  details->set_channel(channel.channel);
  details->set_channel_origin(channel.origin);
  if (channel.origin == install_modes::ChannelOrigin::UPDATER && channel_value)
    details->set_channel_override(*channel_value);
  details->set_update_ap(ap);
  details->set_update_cohort_name(cohort_name);
  details->set_system_level(system_level);
  details->set_is_extended_stable_channel(channel.is_extended_stable);
  return details;
}

void InitializeInstallDetails(const kit::CommandLineArgs& command_line,
                              const InitialPreferences& preferences) {
  install_modes::SetInstallDetails(
      MakeSetupInstallDetails(command_line, preferences));
}

}  // namespace installer
