#include "installer/util/shell/default_apps_settings.h"

#include <string>

#include "kit/string_conversions.h"

namespace installer {

namespace {

// The characters a URI query value may carry as they are.
bool IsUnreserved(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
      (c >= '0' && c <= '9')) {
    return true;
  }
  switch (c) {
    case '!':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '-':
    case '.':
    case '_':
    case '~':
      return true;
    default:
      return false;
  }
}

std::wstring PercentEncode(std::wstring_view text) {
  static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
  std::wstring encoded;
  for (const char byte : kit::WideToUTF8(text)) {
    const auto c = static_cast<unsigned char>(byte);
    if (IsUnreserved(c)) {
      encoded.push_back(static_cast<wchar_t>(c));
    } else {
      encoded.push_back(L'%');
      encoded.push_back(kHex[c >> 4]);
      encoded.push_back(kHex[c & 0xF]);
    }
  }
  return encoded;
}

}  // namespace

std::wstring DefaultAppsSettingsUri(std::wstring_view registered_app_name,
                                    bool per_user) {
  std::wstring uri = L"ms-settings:defaultapps?";
  uri.append(per_user ? L"registeredAppUser=" : L"registeredAppMachine=");
  uri.append(PercentEncode(registered_app_name));
  return uri;
}

std::wstring DefaultAppsPageArgumentsFor(std::wstring_view protocol) {
  std::wstring arguments = kDefaultAppsPageArguments;
  arguments.append(L"&target=");
  if (protocol == L"http") {
    arguments.append(L"SystemSettings_DefaultApps_Browser");
  } else if (protocol == L"mailto") {
    arguments.append(L"SystemSettings_DefaultApps_Email");
  } else {
    arguments.append(L"SettingsPageAppsDefaultsProtocolView");
  }
  return arguments;
}

}  // namespace installer
