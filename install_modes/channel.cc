#include "install_modes/channel.h"

#include "kit/string_conversions.h"

namespace install_modes {

Channel ChannelFromName(std::wstring_view name) {
  if (name.empty()) return Channel::STABLE;
  if (name == L"beta") return Channel::BETA;
  if (name == L"dev") return Channel::DEV;
  if (name == L"canary") return Channel::CANARY;
  return Channel::UNKNOWN;
}

Channel ChannelForChannelText(std::wstring_view name) {
  if (name == L"nightly") return Channel::CANARY;
  return ChannelFromName(name);
}

DetermineChannelResult DecideChannel(const InstallMode& mode,
                                     const wchar_t* channel_value) {
  if (mode.channel_strategy == ChannelStrategy::FROM_UPDATER && channel_value) {
    const std::wstring_view value(channel_value);
    auto is = [&](std::wstring_view literal) {
      return kit::EqualsCaseInsensitiveASCII(value, literal);
    };
    if (value.empty() || is(L"stable"))
      return {L"", ChannelOrigin::UPDATER, false};
    if (is(L"extended")) return {L"", ChannelOrigin::UPDATER, true};
    if (is(L"beta")) return {L"beta", ChannelOrigin::UPDATER, false};
    if (is(L"dev")) return {L"dev", ChannelOrigin::UPDATER, false};
  }
  return {mode.default_channel_name, ChannelOrigin::INSTALL_MODE, false};
}

}  // namespace install_modes
