#ifndef KIT_WIN_PATH_ACL_H_
#define KIT_WIN_PATH_ACL_H_

// Adding allow entries to the access-control list of a file or folder, as a
// seam: Wine accepts the calls but stores nothing, so tests record the entries
// handed to it instead.

#include <windows.h>

#include <vector>

#include "kit/path_name.h"

namespace kit {

class PathAcl {
 public:
  virtual ~PathAcl() = default;

  // GetNamedSecurityInfoW of `path`'s DACL; SetEntriesInAclW with one
  // GRANT_ACCESS entry of `access_mask` and `inheritance` per SID of `sids`,
  // merged into that DACL, never replacing it; SetNamedSecurityInfoW of the
  // result by name, so that inheritable entries propagate to everything
  // below `path`. False, with the thread's last error set to the failing
  // call's code, when any of them fails. The SIDs stay the caller's.
  virtual bool AddACEToPath(const PathName& path, const std::vector<PSID>& sids,
                            DWORD access_mask, DWORD inheritance) = 0;
};

// The access-control lists in use: the system's unless a test has put others
// in place.
PathAcl& GetPathAcl();

// Puts `acl` in place for the scope's lifetime (tests only; not thread-safe).
class ScopedPathAclOverride {
 public:
  explicit ScopedPathAclOverride(PathAcl* acl);
  ScopedPathAclOverride(const ScopedPathAclOverride&) = delete;
  ScopedPathAclOverride& operator=(const ScopedPathAclOverride&) = delete;
  ~ScopedPathAclOverride();

 private:
  PathAcl* previous_;
};

}  // namespace kit

#endif  // KIT_WIN_PATH_ACL_H_
