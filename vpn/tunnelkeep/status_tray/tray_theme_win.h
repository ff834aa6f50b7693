#ifndef VPN_TUNNELKEEP_STATUS_TRAY_TRAY_THEME_WIN_H_
#define VPN_TUNNELKEEP_STATUS_TRAY_TRAY_THEME_WIN_H_

// Which of the status tray's two icon sets suits the user's task bar.

namespace vpn {

// The icons are drawn white for dark task bars and black for light ones, so
// the rule follows the task bar's own colour, not the apps': dark when
// `force_dark_mode` (the "force-dark-mode" switch) is set, or when the user's
// "SystemUsesLightTheme" under HKEY_CURRENT_USER
// "Software\Microsoft\Windows\CurrentVersion\Themes\Personalize" reads as the
// number 0. A missing or unreadable value (Windows before 10) means light.
// Read afresh on each call, so that a change of theme shows with the next
// state.
bool UsesDarkTrayIcons(bool force_dark_mode);

}  // namespace vpn

#endif  // VPN_TUNNELKEEP_STATUS_TRAY_TRAY_THEME_WIN_H_
