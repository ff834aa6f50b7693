#ifndef KIT_WIN_USER_SID_H_
#define KIT_WIN_USER_SID_H_

// The SID of the user whose token the process runs under, as text.

#include <string>

namespace kit {

// "S-1-5-21-..." of the process token's user (OpenProcessToken,
// GetTokenInformation(TokenUser), ConvertSidToStringSidW). False, with an
// ERROR line and the system's reason, when any of the three fails.
bool GetCurrentUserSidString(std::wstring* sid);

}  // namespace kit

#endif  // KIT_WIN_USER_SID_H_
