#include "installer/setup/launch/configure_browser_in_directory_win.h"

#include "installer/setup/launch/capability_sids_access_win.h"
#include "kit/logging.h"
#include "kit/path_name.h"

namespace installer {
namespace {

constexpr char kSwitch[] = "configure-browser-in-directory";

// Install statuses of this switch.
constexpr int32_t kBrowserDirConfigured = 78;
constexpr int32_t kBrowserDirConfigFailed = 79;

}  // namespace

int32_t ConfigureBrowserInDirectory(const kit::CommandLineArgs& command_line) {
  const kit::PathName directory(command_line.GetSwitchValue(kSwitch));
  if (directory.empty()) {
    LOG(ERROR) << "Empty directory specified in --" << kSwitch;
    return kBrowserDirConfigFailed;
  }
  if (!directory.IsAbsolute()) {
    LOG(ERROR) << "--" << kSwitch << " must contain an absolute path";
    return kBrowserDirConfigFailed;
  }
  return GrantCapabilitySidsAccess({directory}) ? kBrowserDirConfigured
                                                : kBrowserDirConfigFailed;
}

}  // namespace installer
