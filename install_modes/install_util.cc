#include "install_modes/install_util.h"

#include "install_modes/channel.h"
#include "install_modes/install_details.h"
#include "kit/logging.h"

namespace install_modes {

namespace {

const InstallDetails& Details() {
  const InstallDetails* details = GetInstallDetails();
  CHECK(details) << "install details read before they were set";
  return *details;
}

const InstallMode& Mode() {
  const InstallMode* mode = Details().mode();
  CHECK(mode) << "install details hold no install mode";
  return *mode;
}

}  // namespace

const wchar_t* GetBaseAppId() { return Mode().base_app_id; }

std::wstring GetBaseAppName() { return Mode().base_app_name; }

std::wstring GetChannelName(bool include_extended) {
  const InstallDetails& details = Details();
  if (include_extended && details.is_extended_stable_channel())
    return L"extended";
  return std::wstring(details.channel());
}

Channel GetChannel() { return ChannelForChannelText(Details().channel()); }

}  // namespace install_modes
