#ifndef INSTALL_MODES_CHANNEL_H_
#define INSTALL_MODES_CHANNEL_H_

// Channel decisions that need nothing but text: the mapping of a channel text
// to a `Channel`, and the choice between the updater's "channel" value and the
// mode's default.

#include <string>
#include <string_view>

#include "install_modes/install_modes.h"

namespace install_modes {

// Exact, case-sensitive: "" STABLE, "beta" BETA, "dev" DEV, "canary" CANARY,
// else UNKNOWN.
Channel ChannelFromName(std::wstring_view name);

// The channel a program with the channel text `name` runs on: "nightly" is
// CANARY, everything else as ChannelFromName.
Channel ChannelForChannelText(std::wstring_view name);

struct DetermineChannelResult {
  std::wstring channel;  // Always one of the lower-case literals, never the
                         // value as read.
  ChannelOrigin origin = ChannelOrigin::INSTALL_MODE;
  bool is_extended_stable = false;
};

// Decides the channel of `mode` from the updater's "channel" value (null when
// there is none). Only a FROM_UPDATER mode looks at the value, and only the
// texts "", "stable", "extended", "beta" and "dev" (any case) are taken from
// it; anything else, "nightly" included, falls back to the mode's default
// channel.
DetermineChannelResult DecideChannel(const InstallMode& mode,
                                     const wchar_t* channel_value);

}  // namespace install_modes

#endif  // INSTALL_MODES_CHANNEL_H_
