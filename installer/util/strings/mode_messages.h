#ifndef INSTALLER_UTIL_STRINGS_MODE_MESSAGES_H_
#define INSTALLER_UTIL_STRINGS_MODE_MESSAGES_H_

// Messages that differ per install mode (the apps folder, the firewall rule's
// name and description, the product name): callers ask for the stable mode's
// message and are given the one of the mode in force.

#include <cstddef>
#include <cstdint>

namespace installer {

// The message that stands for `message_id` in the mode at `mode_index` (an
// index of install_modes::kInstallModes); any other message is itself.
int32_t MessageIdForMode(int32_t message_id, size_t mode_index);

}  // namespace installer

#endif  // INSTALLER_UTIL_STRINGS_MODE_MESSAGES_H_
