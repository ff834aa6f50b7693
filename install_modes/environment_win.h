#ifndef INSTALL_MODES_ENVIRONMENT_WIN_H_
#define INSTALL_MODES_ENVIRONMENT_WIN_H_

// Environment variables read without any kit set-up. Unset, empty and
// unreadable variables all read as empty text.

#include <string>
#include <string_view>

namespace install_modes {

std::wstring GetEnvironmentString(const wchar_t* name);

// The same with the name and the value in UTF-8.
std::string GetEnvironmentStringUtf8(std::string_view name);

}  // namespace install_modes

#endif  // INSTALL_MODES_ENVIRONMENT_WIN_H_
