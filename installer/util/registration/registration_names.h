#ifndef INSTALLER_UTIL_REGISTRATION_REGISTRATION_NAMES_H_
#define INSTALLER_UTIL_REGISTRATION_REGISTRATION_NAMES_H_

// The names the browser's shell registration owns: the registration suffix
// made from the user's SID, its check, the ProgIds and client key that carry
// it, the open command and the app user model id's shortening.

#include <cstddef>
#include <string>
#include <string_view>

#include "kit/path_name.h"

namespace installer {

// The longest app user model id Windows accepts.
inline constexpr size_t kMaxAppUserModelIdLength = 64;

// "." and the 26 unpadded base32 characters of the MD5 digest of `sid_text`,
// each UTF-16 unit taken as its low byte.
std::wstring NewStyleSuffixFromSid(std::wstring_view sid_text);

// Whether `suffix` may become part of registry key names: empty, or "."
// followed by 1 to 256 characters none of which is "\", "/" or a control
// character. Logs an ERROR line naming the refused text otherwise.
bool IsValidRegistrationSuffix(std::wstring_view suffix);

// The first max_length/2 and the last (max_length+1)/2 characters of `id`
// when it is longer than `max_length`; `id` itself otherwise.
std::wstring ShortenAppUserModelId(std::wstring_view id, size_t max_length);

// "Software\Clients\StartMenuInternet\" + the mode's base app name + suffix.
std::wstring GetStartMenuInternetKeyPath(std::wstring_view suffix);

// The mode's ProgId prefixes followed by `suffix`.
std::wstring GetBrowserProgId(std::wstring_view suffix);
std::wstring GetPdfProgId(std::wstring_view suffix);

// The channel's generic file ProgId, shared by every user of the channel.
std::wstring GetFileProgIdPrefix();

// True exactly for ".pdf" and ".svg", compared case-sensitively.
bool IsProgIdDocumentExtension(std::wstring_view extension);

// `"program" --single-argument %1`: everything after the switch is one URL or
// file, so a URL cannot smuggle switches in.
std::wstring GetShellOpenCommand(const kit::PathName& program);

}  // namespace installer

#endif  // INSTALLER_UTIL_REGISTRATION_REGISTRATION_NAMES_H_
