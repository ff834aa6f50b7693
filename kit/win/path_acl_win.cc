#include <windows.h>
// aclapi.h needs the types of windows.h.
#include <aclapi.h>

#include <string>
#include <vector>

#include "kit/win/path_acl.h"

namespace kit {
namespace {

class SystemPathAcl : public PathAcl {
 public:
  bool AddACEToPath(const PathName& path, const std::vector<PSID>& sids,
                    DWORD access_mask, DWORD inheritance) override {
    // The named-object calls take a writable name.
    std::wstring name = path.value();
    PACL old_dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = ::GetNamedSecurityInfoW(
        name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
        nullptr, &old_dacl, nullptr, &descriptor);
    if (error != ERROR_SUCCESS) return Fail(error);
    std::vector<EXPLICIT_ACCESSW> entries(sids.size());
    for (size_t i = 0; i < sids.size(); ++i) {
      entries[i].grfAccessPermissions = access_mask;
      entries[i].grfAccessMode = GRANT_ACCESS;
      entries[i].grfInheritance = inheritance;
      entries[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
      entries[i].Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
      entries[i].Trustee.ptstrName = static_cast<LPWSTR>(sids[i]);
    }
    PACL new_dacl = nullptr;
    error = ::SetEntriesInAclW(static_cast<ULONG>(entries.size()),
                               entries.data(), old_dacl, &new_dacl);
    if (error == ERROR_SUCCESS) {
      error = ::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                      DACL_SECURITY_INFORMATION, nullptr,
                                      nullptr, new_dacl, nullptr);
      ::LocalFree(new_dacl);
    }
    ::LocalFree(descriptor);
    return error == ERROR_SUCCESS || Fail(error);
  }

 private:
  static bool Fail(DWORD error) {
    ::SetLastError(error);
    return false;
  }
};

PathAcl* g_override = nullptr;

}  // namespace

PathAcl& GetPathAcl() {
  static SystemPathAcl* acl = new SystemPathAcl();
  return g_override ? *g_override : *acl;
}

ScopedPathAclOverride::ScopedPathAclOverride(PathAcl* acl)
    : previous_(g_override) {
  g_override = acl;
}

ScopedPathAclOverride::~ScopedPathAclOverride() { g_override = previous_; }

}  // namespace kit
