#include "kit/win/protected_directory.h"

#include <windows.h>

#include "kit/logging.h"
#include "kit/win/last_error.h"
#include "kit/win/owned_handle.h"
#include "kit/win/path_acl.h"

namespace kit {
namespace {

constexpr wchar_t kLocalSystemSid[] = L"S-1-5-18";
constexpr wchar_t kAdministratorsSid[] = L"S-1-5-32-544";

}  // namespace

bool PrepareProtectedDirectory(const PathName& dir, const wchar_t* sddl,
                               std::string_view what) {
  PathAcl& acl = GetPathAcl();
  if (acl.CreateDirectoryWithDescriptor(dir, sddl)) return true;
  if (::GetLastError() != ERROR_ALREADY_EXISTS) {
    VLOG(1) << "Failed to create " << what << ": " << dir.value();
    return false;
  }
  // Where any user may create folders, one may be waiting under this name to
  // read what is put in it.
  PathOwner owner;
  if (!acl.GetPathOwner(dir, &owner)) {
    VLOG(1) << "Failed to read the owner of " << what << ": " << dir.value();
    return false;
  }
  if (owner.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    VLOG(1) << "Refusing " << what << " that is a link: " << dir.value();
    return FailWithLastError(ERROR_ACCESS_DENIED);
  }
  if (!(owner.attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    VLOG(1) << "Refusing " << what << " that is a file: " << dir.value();
    return FailWithLastError(ERROR_DIRECTORY);
  }
  if (owner.owner_sid != kLocalSystemSid &&
      owner.owner_sid != kAdministratorsSid) {
    VLOG(1) << "Refusing " << what << " owned by " << owner.owner_sid << ": "
            << dir.value();
    return FailWithLastError(ERROR_INVALID_OWNER);
  }
  OwnedHandle handle = acl.OpenForDaclChange(dir);
  if (!handle || !acl.SetProtectedDacl(handle.get(), sddl)) {
    VLOG(1) << "Failed to protect " << what << ": " << dir.value();
    return false;
  }
  return true;
}

}  // namespace kit
