#include "kit/win/user_sid.h"

// clang-format off
#include <windows.h>
#include <sddl.h>
// clang-format on

#include <vector>

#include "kit/logging.h"
#include "kit/win/owned_handle.h"

namespace kit {

bool GetCurrentUserSidString(std::wstring* sid) {
  HANDLE raw_token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw_token)) {
    PLOG(ERROR) << "OpenProcessToken";
    return false;
  }
  const OwnedHandle token(raw_token);
  DWORD size = 0;
  ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<uint8_t> buffer(size);
  if (size == 0 || !::GetTokenInformation(token.get(), TokenUser, buffer.data(),
                                          size, &size)) {
    PLOG(ERROR) << "GetTokenInformation(TokenUser)";
    return false;
  }
  const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
  wchar_t* text = nullptr;
  if (!::ConvertSidToStringSidW(user->User.Sid, &text)) {
    PLOG(ERROR) << "ConvertSidToStringSidW";
    return false;
  }
  sid->assign(text);
  ::LocalFree(text);
  return true;
}

}  // namespace kit
