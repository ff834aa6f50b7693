#include "installer/util/product_paths/mode_switches.h"

#include <optional>
#include <string>

#include "install_modes/install_details.h"
#include "install_modes/install_util.h"

namespace installer {

void BuildQuotedCommandLine(std::wstring_view program,
                            std::wstring_view arguments,
                            kit::CommandLineArgs* command) {
  std::wstring text = L"\"";
  text.append(program).append(L"\" ").append(arguments);
  *command = kit::CommandLineArgs::FromString(text);
}

void AppendModeSwitches(kit::CommandLineArgs* command) {
  const install_modes::InstallMode& mode = install_modes::GetInstallMode();
  if (*mode.install_switch) command->AppendSwitch(mode.install_switch);
  const install_modes::InstallDetails& details =
      *install_modes::GetInstallDetails();
  if (details.channel_origin() != install_modes::ChannelOrigin::UPDATER) return;
  const std::optional<std::wstring_view> value = details.channel_override();
  command->AppendSwitch("channel", value.value_or(std::wstring_view()));
}

}  // namespace installer
