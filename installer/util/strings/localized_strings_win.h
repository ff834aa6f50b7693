#ifndef INSTALLER_UTIL_STRINGS_LOCALIZED_STRINGS_WIN_H_
#define INSTALLER_UTIL_STRINGS_LOCALIZED_STRINGS_WIN_H_

// Every text the installer writes for users or for Windows, read from its own
// string resources in the process's language: a message id plus the
// language's offset is the resource holding the text.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace installer {

// The text of `message_id` (an id of installer_strings.h; the stable mode's
// for the messages that differ per mode) in the process's language and for
// the install mode in force, from the program's own string resources. The
// build provides every message in every language, so a missing one is a
// broken invariant and ends the process.
std::wstring LoadLocalizedString(int32_t message_id);

// The same from the string resources of `module`, for the mode at
// `mode_index` and the language at `language_offset`. Ends the process when
// the resource id is not a positive 32-bit value, names no block the module
// holds, or its block is too short for its entry.
std::wstring LoadLocalizedStringFrom(HMODULE module, size_t mode_index,
                                     int32_t language_offset,
                                     int32_t message_id);

// LoadLocalizedString with "$1" to "$9" filled by `substitutions` in order
// ("$$" is one "$"; a placeholder without a substitution stays as written).
std::wstring GetLocalizedStringF(int32_t message_id,
                                 std::span<const std::wstring> substitutions);

// The product name, the publisher, the shortcut's tooltip, the Start-menu
// apps folder and the product description.
std::wstring GetLocalizedProductName();
std::wstring GetLocalizedPublisherName();
std::wstring GetLocalizedShortcutTooltip();
std::wstring GetLocalizedAppsFolderName();
std::wstring GetLocalizedAppDescription();

}  // namespace installer

#endif  // INSTALLER_UTIL_STRINGS_LOCALIZED_STRINGS_WIN_H_
