#include "installer/setup/launch/register_browser_switch_win.h"

#include <optional>
#include <string>

#include "installer/util/operations/install_status.h"
#include "installer/util/registration/registration_names.h"
#include "installer/util/shell/browser_registration_win.h"
#include "installer/util/shell/protocol_list.h"
#include "kit/logging.h"
#include "kit/path_name.h"

namespace installer {

int32_t RegisterBrowserForSwitch(const kit::CommandLineArgs& command_line) {
  const kit::PathName browser(
      command_line.GetSwitchValue("register-tresk-browser"));
  // The path becomes the open command of every registration.
  if (!browser.IsAbsolute()) {
    LOG(ERROR) << "--register-tresk-browser needs the browser's absolute "
                  "path, not \""
               << browser.value() << "\"";
    return kUnknownStatus;
  }
  // The suffix comes from outside and becomes part of key names.
  const std::wstring suffix =
      command_line.GetSwitchValue("register-tresk-browser-suffix");
  if (!IsValidRegistrationSuffix(suffix)) return kUnknownStatus;

  bool registered = false;
  if (command_line.HasSwitch("register-url-protocol")) {
    const std::optional<ProtocolMap> protocols = SplitKeyValuePairList(
        command_line.GetSwitchValue("register-url-protocol"));
    registered = protocols.has_value() &&
                 RegisterBrowserForProtocols(browser, suffix, *protocols,
                                             /*elevate_if_not_admin=*/false);
  } else {
    registered = RegisterBrowserEntries(browser, suffix);
  }
  return registered ? kInUseUpdated : kUnknownStatus;
}

}  // namespace installer
