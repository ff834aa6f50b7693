#ifndef VPN_TUNNELKEEP_LOCALE_RESOURCES_WIN_H_
#define VPN_TUNNELKEEP_LOCALE_RESOURCES_WIN_H_

// The locale pack in force in the process: found at start for the user's
// language among the browser's packs or the program's own, then read by the
// tray and the toasts.

#include <cstdint>
#include <string>
#include <string_view>

namespace vpn {

// LoadLocaleResourcesFor with the user's default locale
// (GetUserDefaultLocaleName).
bool LoadLocaleResources();

// Looks for "<tag>.pak" of `locale_name` read as a language tag, first in
// the "Locales" directory beside the directory of the program's assets (kit
// key PATH_ASSETS_DIR), where the browser keeps its packs, then in the
// assets directory's own "Locales"; then the same for "en-US". A name that
// is no language tag goes straight to "en-US". The first file that reads as
// a pack becomes the process's (a damaged one is logged and passed over).
// False, leaving the process without a pack, when none does.
bool LoadLocaleResourcesFor(std::wstring_view locale_name);

// The text of `id` in the process's pack; empty without a pack or without
// that id in it.
std::wstring GetLocalizedString(uint16_t id);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_LOCALE_RESOURCES_WIN_H_
