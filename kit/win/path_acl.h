#ifndef KIT_WIN_PATH_ACL_H_
#define KIT_WIN_PATH_ACL_H_

// The security of files and folders, as a seam: allow entries merged into a
// path's access-control list, files and folders created with a security
// descriptor, a protected DACL applied through a handle, and a path's owner.
// Wine accepts the calls but stores nothing and reports every owner as its
// own user, so tests record the descriptors handed to it and answer owners
// instead.

#include <windows.h>

#include <string>
#include <vector>

#include "kit/path_name.h"
#include "kit/win/owned_handle.h"

namespace kit {

// What GetPathOwner reads of a file or folder itself, never of a link's
// target.
struct PathOwner {
  // The owner's SID as text ("S-1-5-18").
  std::wstring owner_sid;
  // FILE_ATTRIBUTE_*, FILE_ATTRIBUTE_REPARSE_POINT among them.
  DWORD attributes = 0;
};

// Descriptors are SDDL text, converted with
// ConvertStringSecurityDescriptorToSecurityDescriptorW (SDDL_REVISION_1); a
// text it refuses fails the call with its error. Every call that fails leaves
// the failing call's code as the thread's last error.
class PathAcl {
 public:
  virtual ~PathAcl() = default;

  // GetNamedSecurityInfoW of `path`'s DACL; SetEntriesInAclW with one
  // GRANT_ACCESS entry of `access_mask` and `inheritance` per SID of `sids`,
  // merged into that DACL, never replacing it; SetNamedSecurityInfoW of the
  // result by name, so that inheritable entries propagate to everything
  // below `path`. The SIDs stay the caller's.
  virtual bool AddACEToPath(const PathName& path, const std::vector<PSID>& sids,
                            DWORD access_mask, DWORD inheritance) = 0;

  // CreateDirectoryW with `descriptor` in its SECURITY_ATTRIBUTES, so that
  // the directory never exists with other rights. Fails when anything (a
  // link too) is at `path`.
  virtual bool CreateDirectoryWithDescriptor(const PathName& path,
                                             const wchar_t* descriptor) = 0;
  // CreateFileW(GENERIC_WRITE, no sharing, `descriptor`, CREATE_NEW,
  // FILE_ATTRIBUTE_NORMAL): a new file open for writing, or an invalid
  // handle when anything is at `path` already.
  virtual OwnedHandle CreateFileWithDescriptor(const PathName& path,
                                               const wchar_t* descriptor) = 0;
  // CreateFileW(WRITE_DAC, no sharing, OPEN_EXISTING,
  // FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT): the file or
  // folder itself, a link included, never what a link points to.
  virtual OwnedHandle OpenForDaclChange(const PathName& path) = 0;
  // SetSecurityInfo(SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION |
  // PROTECTED_DACL_SECURITY_INFORMATION) with the DACL of `descriptor`: the
  // object keeps no inherited entry.
  virtual bool SetProtectedDacl(HANDLE object, const wchar_t* descriptor) = 0;
  // CreateFileW(READ_CONTROL, sharing everything, OPEN_EXISTING,
  // FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT) and
  // GetSecurityInfo(OWNER_SECURITY_INFORMATION) of the handle;
  // GetFileAttributesW of the name.
  virtual bool GetPathOwner(const PathName& path, PathOwner* owner) = 0;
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
