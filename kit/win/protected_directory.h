#ifndef KIT_WIN_PROTECTED_DIRECTORY_H_
#define KIT_WIN_PROTECTED_DIRECTORY_H_

// A folder that only the system and administrators may change, made where
// any user may create folders: a LocalSystem program writes secrets or
// reports there, and must neither let a user read them nor write where a
// user's link or planted folder steers it. Every step goes through
// kit::GetPathAcl().

#include <string_view>

#include "kit/path_name.h"

namespace kit {

// Makes `dir` the folder of `sddl` (a protected DACL, "D:P..."): created with
// it when missing. One that exists counts only when it is a folder itself
// (not a link or any other reparse point) owned by LocalSystem or the
// Administrators group, as one another user planted is not; its DACL is then
// made `sddl`'s, so that no entry inherited from an older tree stays. False,
// after a verbose line naming `what` ("config directory") and with the last
// error telling why (ERROR_ACCESS_DENIED for a reparse point,
// ERROR_DIRECTORY for a file, ERROR_INVALID_OWNER for another owner), when
// any of it cannot be done.
bool PrepareProtectedDirectory(const PathName& dir, const wchar_t* sddl,
                               std::string_view what);

}  // namespace kit

#endif  // KIT_WIN_PROTECTED_DIRECTORY_H_
